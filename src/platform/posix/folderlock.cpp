// The lock is flock() on the folder itself: no file is left in the game's folder, the lock
// follows the folder whatever path (or case) names it, and the kernel drops it with the last
// descriptor when the process ends.
#include "platform/FolderLock.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

namespace torvex::platform {

struct FolderLock::Native {
    posix::Fd folder; // the lock goes with it
};

FolderLock::FolderLock(const std::string& folder) : m_native(std::make_unique<Native>()) {
    if (s_pretendUnavailable) {
        m_reason = "locking is turned off";
        return;
    }
    const std::string host = hostPath(folder);
    int fd;
    do
        fd = ::open(host.empty() ? "." : host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    posix::Fd opened(fd);
    if (!opened) {
        m_reason = std::strerror(errno);
        return;
    }
    int result;
    do
        result = ::flock(opened.get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_native->folder.reset(opened.release());
        m_state = State::Held;
    } else {
        m_state = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
        m_reason = std::strerror(errno);
    }
}

FolderLock::~FolderLock() = default;

} // namespace torvex::platform
