// Folder listings and the questions asked of names on Linux: what exists, what a folder holds,
// the current folder.
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/SystemError.h"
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

bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(hostPath(path).c_str(), &st) == 0;
}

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
    errno = 0;
    while (const dirent* entry = dir.next()) {
        const std::string_view name = entry->d_name;
        if (name.front() == '.' && (dotNames == DotNames::Skip || name == "." || name == ".."))
            continue;
        if (keep(dir.fd(), *entry))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    if (errno != 0)
        throwPathError(fileerrors::CannotReadFolder, folder, std::strerror(errno));
    sortNamesNoCase(names);
    return names;
}

// The entry's type, following a symbolic link as Windows programs see through Wine.
bool isType(int dirFd, const dirent& entry, mode_t type) {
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

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void changeDirectory(const std::string& path) {
    // An empty path names no folder (and must not map to the current one).
    if (path.empty())
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(ENOENT));
    if (injected() || ::chdir(hostPath(path).c_str()) != 0)
        throwPathError(fileerrors::CannotEnterFolder, path, std::strerror(errno));
}

std::string currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            throw SystemError(std::strerror(errno));
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& mask) {
    return listFolder(folder, [&](int dirFd, const dirent& entry) {
        return matchesMask(entry.d_name, mask) && isType(dirFd, entry, S_IFREG);
    });
}

std::vector<std::string> listDirectories(const std::string& folder) {
    return listFolder(folder,
                      [](int dirFd, const dirent& entry) { return isType(dirFd, entry, S_IFDIR); });
}

std::vector<std::string> listFoldersToBrowse(const std::string& folder) {
    return listFolder(
        folder, [](int dirFd, const dirent& entry) { return isType(dirFd, entry, S_IFDIR); },
        DotNames::List);
}

} // namespace torvex::platform
