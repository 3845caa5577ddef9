#pragma once
// Steps that the file operations and the folder operations on Linux both take.

#include "platform/FaultInjection.h"

#include <cerrno>
#include <cstdio>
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
