// Private folders and moves that never replace, on Linux.
#include "platform/folders.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

using posix::injected;

// ".<stem>.private-<pid>-XXXXXX"
constexpr std::string_view PrivateMark = ".private-";

// The process that made a private folder of this name; 0 when the name is not one.
pid_t ownerOf(std::string_view name) {
    const std::size_t mark = name.rfind(PrivateMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark == 0)
        return 0;
    std::string_view rest = name.substr(mark + PrivateMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() != dash + 7 || dash > 9)
        return 0;
    pid_t pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the files in an open folder, then the folder under `name` in `parentFd`.
void removeOpenFolder(int parentFd, const char* name, posix::Fd& fd) {
    {
        posix::Dir dir(fd);
        if (!dir)
            return;
        while (const dirent* entry = dir.next()) {
            const std::string_view entryName = entry->d_name;
            if (entryName != "." && entryName != "..")
                ::unlinkat(dir.fd(), entry->d_name, 0); // a sub-folder refuses, and stays
        }
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

bool marked(int folderFd) {
    struct stat st;
    return ::fstatat(folderFd, PrivateFolderMark, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

} // namespace

bool nameTaken(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(hostPath(path).c_str(), &st) == 0;
}

bool moveToFreeName(const std::string& from, const std::string& to) {
    const std::string source = hostPath(from);
    const std::string target = hostPath(to);
    if (!injected() && posix::renameNoReplace(source, target))
        return true;
    if (errno == EEXIST || errno == ENOTEMPTY)
        return false;
    throw Error("Cannot move " + displayPath(from) + " to " + displayPath(to) + ": " +
                std::strerror(errno));
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& stem) {
    std::string name = stem.substr(0, 200);
    std::string path = hostPath(parent) + "/." + name + std::string(PrivateMark) +
                       std::to_string(::getpid()) + "-XXXXXX";
    const auto fail = [&] {
        return Error("Cannot create folder " + displayPath(parent) + "/." + name +
                     std::string(PrivateMark) + "...: " + std::strerror(errno));
    };
    if (injected() || ::mkdtemp(path.data()) == nullptr)
        throw fail();
    // The folder is locked before it is marked, so a marked folder that no one holds is one
    // whose start has ended. A file system without locks leaves it unmarked, and so never
    // removed by another start.
    posix::Fd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder && ::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
        const posix::Fd mark(::openat(folder.get(), PrivateFolderMark,
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!mark) {
            ::rmdir(path.c_str());
            throw fail();
        }
    }
    // mkdtemp keeps it to its owner; the folder it becomes is the user's like any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0777 & ~mask);
    m_path = path;
    m_lock = folder.release();
}

PrivateFolder::~PrivateFolder() {
    if (m_lock >= 0)
        ::close(int(m_lock));
}

void PrivateFolder::unmark() {
    if (m_lock < 0)
        return;
    // The mark goes first: another start that takes the lock as it is let go finds no mark.
    ::unlinkat(int(m_lock), PrivateFolderMark, 0);
    ::close(int(m_lock));
    m_lock = -1;
}

void PrivateFolder::remove() {
    const int saved = errno;
    {
        posix::Fd fd(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        posix::Dir dir(fd);
        while (dir) {
            const dirent* entry = dir.next();
            if (entry == nullptr)
                break;
            const std::string_view name = entry->d_name;
            if (name != "." && name != ".." && name != PrivateFolderMark)
                ::unlinkat(dir.fd(), entry->d_name, 0);
        }
    }
    unmark();
    ::rmdir(m_path.c_str());
    errno = saved;
}

void removeStalePrivateFolders(const std::string& parent) {
    const int saved = errno;
    posix::Dir dir(::opendir(hostPath(parent).c_str()));
    if (!dir)
        return;
    while (const dirent* entry = dir.next()) {
        if (ownerOf(entry->d_name) == 0)
            continue;
        posix::Fd folder(
            ::openat(dir.fd(), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Held by a start that runs, here or in another PID namespace; or not ours at all.
        if (!folder || !marked(folder.get()) || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 ||
            !marked(folder.get()))
            continue;
        removeOpenFolder(dir.fd(), entry->d_name, folder);
    }
    errno = saved;
}

bool isLink(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(hostPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace torvex::platform
