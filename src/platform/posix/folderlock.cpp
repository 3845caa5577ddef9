// The lock is flock() on the folder itself: no file is left in the game's folder, the lock
// follows the folder whatever path (or case) names it, and the kernel drops it with the last
// descriptor when the process ends.
#include "platform/FolderLock.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace torvex::platform {

struct FolderLock::Native {
    int fd = -1;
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
    if (fd < 0) {
        m_reason = std::strerror(errno);
        return;
    }
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_native->fd = fd;
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
    m_reason = std::strerror(errno);
    ::close(fd);
}

FolderLock::~FolderLock() {
    if (m_native && m_native->fd >= 0)
        ::close(m_native->fd);
}

} // namespace torvex::platform
