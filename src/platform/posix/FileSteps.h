#pragma once
// Steps that the file operations and the folder operations on Linux both take, and the owners
// of the descriptors and folders that they and the rest of the Linux code open.

#include "platform/FaultInjection.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform::posix {

// Lets the test hook fail the step that comes next, as the system would.
inline bool injected() {
    if (const int error = FaultInjection::step()) {
        errno = error;
        return true;
    }
    return false;
}

// A file descriptor, closed when it goes. Closing keeps errno, so a failure's reason survives
// the clean-up on its way out.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
        m_fd = fd;
    }
    // Gives the descriptor to a new owner.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes and reports the result: on some file systems close() is where a write fails.
    bool close() { return ::close(release()) == 0; }

private:
    int m_fd = -1;
};

// An open folder, closed when it goes; errno is kept as Fd keeps it.
class Dir {
public:
    explicit Dir(DIR* dir) : m_dir(dir) {}
    // Takes over a descriptor opened on a folder, which it leaves open when that fails.
    explicit Dir(Fd& folder) : m_dir(::fdopendir(folder.get())) {
        if (m_dir)
            folder.release();
    }
    ~Dir() {
        if (m_dir) {
            const int saved = errno;
            ::closedir(m_dir);
            errno = saved;
        }
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    explicit operator bool() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }
    // The next entry; nullptr at the end, or on a failure that errno then tells.
    const dirent* next() { return ::readdir(m_dir); }

private:
    DIR* m_dir;
};

inline int openPath(const std::string& path, int flags, mode_t mode = 0) {
    if (injected())
        return -1;
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A rename (host paths) that fails with EEXIST rather than replace anything, atomically. Where
// the file system has no such rename, a hard link gives the same answer for a file; where it
// has neither (FAT, or a folder), the name is checked first, which leaves a window only for
// programs that take no folder lock.
inline bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace torvex::platform::posix
