// Folder listings and the questions asked of names on Linux: what exists, what a folder holds,
// the current folder.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

using fileerrors::throwPathError;
using posix::Dir;
using posix::injected;

// An empty program path is refused before hostPath, which would otherwise turn it into "." and
// stat the current folder. stat follows symbolic links, so a link answers for its target.
bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(hostPath(path).c_str(), &st) == 0;
}

// Skip hides every name that begins with a dot; List keeps such names but still drops "." and
// "..".
enum class DotNames { Skip, List };

// Entries of a folder for which keep() says yes; those whose names begin with a dot only when
// asked for, "." and ".." never.
template <typename Keep>
std::vector<std::string> listFolder(const std::string& folder, Keep keep,
                                    DotNames dotNames = DotNames::Skip) {
    const std::string host = hostPath(folder);
    if (injected())
        throwPathError(fileerrors::CannotReadFolder, folder, std::strerror(errno));
    Dir dir(::opendir(host.empty() ? "." : host.c_str()));
    if (!dir)
        throwPathError(fileerrors::CannotReadFolder, folder, std::strerror(errno));
    std::vector<std::string> names;
    // errno is cleared so that a null from next() with errno still zero reads as the end of the
    // folder, and anything else as a failed read.
    errno = 0;
    while (const dirent* entry = dir.next()) {
        const std::string_view name = entry->d_name;
        // d_name is never empty, so front() is defined. Example: ".cache" is dropped under Skip
        // and kept under List; ".." is dropped under both.
        if (name.front() == '.' && (dotNames == DotNames::Skip || name == "." || name == ".."))
            continue;
        // keep gets the folder's descriptor so that a type check can stat the entry relative to it
        // instead of resolving the program path again.
        if (keep(dir.fd(), *entry))
            names.emplace_back(entry->d_name);
        // Cleared again because keep may call fstatat, and its failure on one entry would
        // otherwise be taken for a read error when the loop ends.
        errno = 0;
    }
    if (errno != 0)
        throwPathError(fileerrors::CannotReadFolder, folder, std::strerror(errno));
    sortNamesNoCase(names);
    return names;
}

// The entry's type, following a symbolic link as Windows programs see through Wine.
bool isType(int dirFd, const dirent& entry, mode_t type) {
    // A known type other than a link is trusted without a system call: DT_REG matches only
    // S_IFREG, DT_DIR only S_IFDIR, and a pipe or socket matches neither. A link or an unknown
    // type is settled by fstatat with flags 0, which follows the link, so a link to a folder
    // counts as a folder and a dangling link as nothing.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return (entry.d_type == DT_REG && type == S_IFREG) ||
               (entry.d_type == DT_DIR && type == S_IFDIR);
    struct stat st;
    return ::fstatat(dirFd, entry.d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == type;
}

} // namespace

bool fileExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// Both names must stat and share device and inode, so a hard link, or a symbolic link and its
// target, compare equal; if either cannot be stat'ed the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A path naming several entries that differ only in case is reported as CaseTwins before anything
// is stat'ed. Otherwise lstat decides, and it does not follow links, so a link is a Link whatever
// it points to. An empty or missing path gives the default Entry, and size is set only for regular
// files.
Entry entryAt(const std::string& path) {
    Entry entry;
    if (path.empty())
        return entry;
    if (!caseTwins(path).empty()) {
        entry.kind = EntryKind::CaseTwins;
        return entry;
    }
    struct stat st;
    if (::lstat(hostPath(path).c_str(), &st) != 0)
        return entry;
    if (S_ISLNK(st.st_mode)) {
        entry.kind = EntryKind::Link;
    } else if (S_ISDIR(st.st_mode)) {
        entry.kind = EntryKind::Folder;
    } else if (S_ISREG(st.st_mode)) {
        entry.kind = EntryKind::File;
        entry.size = std::uint64_t(st.st_size);
        // As copyFile judges a target: root is held to the owner's bits.
        const uid_t user = ::geteuid();
        // For root or the owner the S_IWUSR bit decides, since access() would let root write
        // regardless of the bits; anyone else asks access(W_OK). Example: root looking at a mode
        // 0444 file gets readOnly true.
        entry.readOnly = (user == 0 || user == st.st_uid)
                             ? !(st.st_mode & S_IWUSR)
                             : ::access(hostPath(path).c_str(), W_OK) != 0;
    } else {
        entry.kind = EntryKind::Special;
    }
    return entry;
}

// A path starting with '/' or '\', or with ':' as its second character as in "C:x", is taken as
// absolute and returned unchanged, as is an empty one.
std::string absolutePath(const std::string& path) {
    const bool absolute =
        path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':');
    if (absolute)
        return path;
    const std::string base = programPathOf(currentDirectory());
    // The separator follows the base: a drive form such as "C:\games" has no '/' and takes '\',
    // giving "C:\games\save.dat", while a host path that could not be mapped takes '/'. A base
    // already ending in the separator, such as "C:\", gets no second one.
    const char separator = base.find('/') == std::string::npos ? '\\' : '/';
    return base + (base.back() == separator ? "" : std::string(1, separator)) + path;
}

void requireFolder(const std::string& path) {
    if (path.empty())
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(ENOENT));
    // O_DIRECTORY makes the open fail on anything but a folder, and faccessat on "." relative to
    // it checks search permission, which entering a folder needs; errno of whichever call failed
    // goes into the error.
    const posix::Fd folder(posix::openPath(hostPath(path), O_RDONLY | O_DIRECTORY));
    if (!folder || (::faccessat(folder.get(), ".", X_OK, 0) != 0))
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(errno));
}

void changeDirectory(const std::string& path) {
    // An empty path names no folder (and must not map to the current one).
    if (path.empty())
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(ENOENT));
    if (injected() || ::chdir(hostPath(path).c_str()) != 0)
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(errno));
}

std::string currentDirectory() {
    // The buffer starts at PATH_MAX and doubles while getcwd reports ERANGE, so 4096 bytes become
    // 8192 and so on; any other failure is thrown.
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            throw Error(std::strerror(errno));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& mask) {
    return listFolder(folder, [&](int dirFd, const dirent& entry) {
        // The mask is tested first, so the type check, which may cost a fstatat, runs only for
        // names that match.
        return matchesMask(entry.d_name, mask) && isType(dirFd, entry, S_IFREG);
    });
}

std::vector<std::string> listDirectories(const std::string& folder) {
    return listFolder(folder,
                      [](int dirFd, const dirent& entry) { return isType(dirFd, entry, S_IFDIR); });
}

std::vector<std::string> listFoldersToBrowse(const std::string& folder) {
    // Unlike listDirectories, folders whose names begin with a dot are listed too.
    return listFolder(
        folder, [](int dirFd, const dirent& entry) { return isType(dirFd, entry, S_IFDIR); },
        DotNames::List);
}

} // namespace torvex::platform
