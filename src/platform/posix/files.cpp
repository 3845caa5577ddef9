// File operations on Linux. Program paths are mapped with hostPath() first.
#include "platform/files.h"
#include "platform/FaultInjection.h"
#include "platform/FileNames.h"
#include "platform/SystemError.h"
#include "platform/paths.h"
#include "platform/posix/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

// Lets the test hook fail the step that comes next, as the system would.
bool injected() {
    if (const int error = FaultInjection::step()) {
        errno = error;
        return true;
    }
    return false;
}

[[noreturn]] void throwSystemError(int error) {
    throw SystemError(std::strerror(error));
}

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
    // Closes and reports the result: on some file systems close() is where a write fails.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

int openPath(const std::string& path, int flags, mode_t mode = 0) {
    if (injected())
        return -1;
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The replace of one file: data goes to a hidden temporary file beside the target, which is
// flushed and renamed over it. Until commit() succeeds the target is untouched, and the
// temporary file never outlives the object.
class ReplaceFile {
public:
    explicit ReplaceFile(std::string target) : m_target(std::move(target)) {}
    ~ReplaceFile() {
        m_fd.reset();
        if (!m_temp.empty() && !m_renamed) {
            const int saved = errno;
            ::unlink(m_temp.c_str());
            errno = saved;
        }
    }
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    bool create(mode_t mode) {
        std::string name = nameOf(m_target);
        if (name.size() > 200)
            name.resize(200);
        std::string pattern = folderOf(m_target) + "/." + name + ".torvex-XXXXXX";
        if (injected())
            return false;
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        m_fd.reset(fd);
        m_temp = pattern;
        return !injected() && ::fchmod(fd, mode) == 0;
    }

    int fd() const { return m_fd.get(); }

    // Flushes the data, renames it over the target and flushes the folder. A failure before
    // the rename leaves the target as it was; after it (the folder's flush) the target is
    // wholly new but not known to be on disk, and that is reported as a failure too.
    bool commit() {
        if (injected() || ::fsync(m_fd.get()) != 0)
            return false;
        if (injected() || !m_fd.close())
            return false;
        if (injected() || ::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        m_renamed = true;
        const Fd folder(openPath(folderOf(m_target), O_RDONLY | O_DIRECTORY));
        if (!folder)
            return false;
        if (injected())
            return false;
        // A file system that cannot flush a folder (EINVAL) has nothing more to flush.
        return ::fsync(folder.get()) == 0 || errno == EINVAL;
    }

private:
    std::string m_target;
    std::string m_temp;
    Fd m_fd;
    bool m_renamed = false;
};

bool copyData(int in, int out) {
    // A clone shares the blocks and costs nothing where the file system offers it.
    if (injected())
        return false;
    if (::ioctl(out, FICLONE, in) == 0)
        return true;

    constexpr std::size_t chunk = std::size_t(1) << 30;
    bool kernelCopy = true;
    bool sendFile = true;
    bool started = false;
    for (;;) {
        if (injected())
            return false;
        ssize_t n;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
            if (n < 0 && !started &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else if (sendFile) {
            n = ::sendfile(out, in, nullptr, chunk);
            if (n < 0 && !started && (errno == EINVAL || errno == ENOSYS)) {
                sendFile = false;
                continue;
            }
        } else {
            char buffer[1 << 16];
            n = ::read(in, buffer, sizeof buffer);
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(out, buffer + written, std::size_t(n - written));
                if (w < 0 && errno != EINTR)
                    return false;
                if (w > 0)
                    written += w;
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        started = true;
    }
}

bool writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        if (injected())
            return false;
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(hostPath(path).c_str(), &st) == 0;
}

// Entries of a folder, hidden ones (leading dot) left out, for which keep() says yes.
template <typename Keep> std::vector<std::string> listFolder(const std::string& folder, Keep keep) {
    const std::string host = hostPath(folder);
    if (injected())
        throwSystemError(errno);
    DIR* dir = ::opendir(host.empty() ? "." : host.c_str());
    if (!dir)
        throwSystemError(errno);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (keep(::dirfd(dir), *entry))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throwSystemError(error);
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

void posix::readRegularFile(const std::string& host, const std::string& what, std::uint64_t maxSize,
                            const std::function<bool(std::string_view)>& piece) {
    const auto fail = [&](const std::string& reason) { throw SystemError(what + ": " + reason); };
    const auto notRegular = [&](mode_t mode) {
        fail(S_ISDIR(mode) ? "it is a folder, not a file"
                           : "it is not a plain file but a pipe, device or socket");
    };
    const auto tooLarge = [&] {
        fail("it is over " + std::to_string(maxSize >> 20) +
             " MiB, far more than such a file holds");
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
        tooLarge();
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
            tooLarge();
        if (!piece(std::string_view(buffer.data(), std::size_t(n))))
            return;
    }
}

bool fileExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

void changeDirectory(const std::string& path) {
    // An empty path names no folder (and must not map to the current one).
    if (path.empty())
        throwSystemError(ENOENT);
    if (injected() || ::chdir(hostPath(path).c_str()) != 0)
        throwSystemError(errno);
}

std::string currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            throwSystemError(errno);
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

bool copyFile(const std::string& from, const std::string& to) {
    const Fd in(openPath(hostPath(from), O_RDONLY));
    if (!in)
        return false;
    struct stat st;
    if (injected() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    ReplaceFile target(hostPath(to));
    return target.create(st.st_mode & 0777) && copyData(in.get(), target.fd()) && target.commit();
}

bool deleteFile(const std::string& path) {
    return !injected() && ::unlink(hostPath(path).c_str()) == 0;
}

bool createDirectory(const std::string& path) {
    return !injected() && ::mkdir(hostPath(path).c_str(), 0777) == 0;
}

std::string readFile(const std::string& path, std::uint64_t maxSize) {
    std::string content;
    posix::readRegularFile(hostPath(path), "Cannot read " + path, maxSize,
                           [&](std::string_view piece) {
                               content.append(piece);
                               return true;
                           });
    return content;
}

std::vector<std::string> readLines(const std::string& path, std::uint64_t maxSize) {
    return splitLines(readFile(path, maxSize));
}

std::optional<std::string> readFirstLine(const std::string& path, std::size_t maxLength) {
    const std::string host = hostPath(path);
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    std::string line;
    bool tooLong = false;
    posix::readRegularFile(host, "Cannot read " + path, UINT64_MAX, [&](std::string_view piece) {
        const std::size_t end = piece.find_first_of("\r\n");
        line.append(piece.substr(0, std::min(end, maxLength + 1 - line.size())));
        tooLong = line.size() > maxLength;
        return end == std::string_view::npos && !tooLong;
    });
    if (tooLong)
        throw SystemError("Cannot read " + path + ": its first line is longer than " +
                          std::to_string(maxLength) + " characters, which no folder name is");
    return line;
}

void writeFile(const std::string& path, const std::string& content) {
    const std::string host = hostPath(path);
    struct stat st;
    const mode_t mode = ::stat(host.c_str(), &st) == 0 ? (st.st_mode & 0777) : newFileMode();
    ReplaceFile target(host);
    if (!target.create(mode) || !writeAll(target.fd(), content) || !target.commit())
        throwSystemError(errno);
}

} // namespace torvex::platform
