// Private folders and moves that never replace, on Linux.
#include "platform/folders.h"
#include "platform/FaultInjection.h"
#include "platform/SystemError.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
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

bool running(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

void removeFolderAt(int parentFd, const char* name) {
    {
        posix::Fd fd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd)
            return;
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
    throw SystemError("Cannot move " + displayPath(from) + " to " + displayPath(to) + ": " +
                      std::strerror(errno));
}

std::string makePrivateFolder(const std::string& parent, const std::string& stem) {
    std::string name = stem.substr(0, 200);
    std::string path = hostPath(parent) + "/." + name + std::string(PrivateMark) +
                       std::to_string(::getpid()) + "-XXXXXX";
    if (injected() || ::mkdtemp(path.data()) == nullptr)
        throw SystemError("Cannot create folder " + displayPath(parent) + "/." + name +
                          std::string(PrivateMark) + "...: " + std::strerror(errno));
    // mkdtemp keeps it to its owner; the folder it becomes is the user's like any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0777 & ~mask);
    return path;
}

void removeStalePrivateFolders(const std::string& parent) {
    const int saved = errno;
    posix::Dir dir(::opendir(hostPath(parent).c_str()));
    if (!dir)
        return;
    while (const dirent* entry = dir.next()) {
        const pid_t owner = ownerOf(entry->d_name);
        if (owner > 0 && !running(owner))
            removeFolderAt(dir.fd(), entry->d_name);
    }
    errno = saved;
}

void removeFolder(const std::string& path) {
    const int saved = errno;
    removeFolderAt(AT_FDCWD, hostPath(path).c_str());
    errno = saved;
}

} // namespace torvex::platform
