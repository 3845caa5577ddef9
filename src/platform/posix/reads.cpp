// Guarded reads on Linux of files that other programs or strangers made.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileReads.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"
#include "platform/posix/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace torvex::platform {

namespace {

using posix::Fd;
using posix::injected;
using posix::openPath;

} // namespace

void posix::readRegularFile(const std::string& host, const std::string& what, std::uint64_t maxSize,
                            const std::function<bool(std::string_view)>& piece) {
    const auto fail = [&](const std::string& reason) { throw Error(what + ": " + reason); };
    const auto notRegular = [&](mode_t mode) {
        fail(std::string(S_ISDIR(mode) ? fileerrors::FolderNotFile : fileerrors::NotPlainFile));
    };
    // Looked at before it is opened: opening a FIFO for reading waits for a writer, and opening
    // a device can act on it.
    struct stat st;
    if (injected() || ::stat(host.c_str(), &st) != 0)
        fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        notRegular(st.st_mode);
    // Non-blocking, in case it was swapped for a FIFO in between; fstat then tells.
    const Fd in(openPath(host, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!in || ::fstat(in.get(), &st) != 0)
        fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        notRegular(st.st_mode);
    if (std::uint64_t(st.st_size) > maxSize)
        fail(fileerrors::tooLarge(maxSize));
    std::uint64_t total = 0;
    std::vector<char> buffer(std::size_t(1) << 18);
    for (;;) {
        if (injected())
            fail(std::strerror(errno));
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(std::strerror(errno));
        }
        if (n == 0)
            return;
        // A file that grows while it is read is held to the same bound.
        total += std::uint64_t(n);
        if (total > maxSize)
            fail(fileerrors::tooLarge(maxSize));
        if (!piece(std::string_view(buffer.data(), std::size_t(n))))
            return;
    }
}

void reads::readPieces(const std::string& path, std::uint64_t maxSize,
                       const std::function<bool(std::string_view)>& piece) {
    posix::readRegularFile(hostPath(path), fileerrors::failedOn(fileerrors::CannotReadFile, path),
                           maxSize, piece);
}

bool reads::nothingNamed(const std::string& path) {
    struct stat st;
    return ::lstat(hostPath(path).c_str(), &st) != 0 && errno == ENOENT;
}

} // namespace torvex::platform
