// File operations on Linux. Program paths are mapped with hostPath() first.
#include "platform/files.h"
#include "platform/FaultInjection.h"
#include "platform/FileNames.h"
#include "platform/SystemError.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"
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
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

using posix::injected;
using posix::renameNoReplace;

[[noreturn]] void throwSystemError(int error) {
    throw SystemError(std::strerror(error));
}

// What failed, on which file as the player and the host know it, and the system's reason:
// "Cannot enter the folder C:\Games\AvP\AvP_Rifs (/home/ann/...): No such file or directory".
[[noreturn]] void throwPathError(const char* failed, const std::string& path,
                                 const std::string& reason) {
    throw SystemError(std::string(failed) + " " +
                      (path.empty() ? std::string("(no folder named)") : displayPath(path)) + ": " +
                      reason);
}

[[noreturn]] void throwPathError(const char* failed, const std::string& path, int error) {
    throwPathError(failed, path, std::string(std::strerror(error)));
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

// Our temporary files are ".<target's name>.torvex-XXXXXX" beside the target.
constexpr const char* TempMark = ".torvex-";

bool isOurTemporary(std::string_view name) {
    const std::size_t mark = name.rfind(TempMark);
    return name.size() > 1 && name[0] == '.' && mark != std::string_view::npos && mark > 0 &&
           name.size() == mark + std::strlen(TempMark) + 6;
}

// A copy cut short (power cut, kill -9) leaves its temporary file behind. Those of a folder are
// removed before the next write there, unless another copy holds its lock on one: it is still
// being written. Failures here change nothing and are not the caller's concern.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int saved = errno;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporary(entry->d_name))
            continue;
        const Fd file(::openat(::dirfd(dir), entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
    errno = saved;
}

// The replace of one file: data goes to a hidden temporary file beside the target, which is
// flushed and renamed over it. Until commit() succeeds the target is untouched, and the
// temporary file never outlives the object.
class ReplaceFile {
public:
    explicit ReplaceFile(std::string target) : m_target(std::move(target)) {}
    ~ReplaceFile() {
        m_fd.reset();
        m_lock.reset();
        if (!m_temp.empty() && !m_renamed) {
            const int saved = errno;
            ::unlink(m_temp.c_str());
            errno = saved;
        }
    }
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // The temporary file gets `mode`, and the owner of `owner` where the process may set it.
    bool create(mode_t mode, const struct stat* owner) {
        const std::string folder = folderOf(m_target);
        removeStaleTemporaries(folder);
        std::string name = nameOf(m_target);
        if (name.size() > 200)
            name.resize(200);
        std::string pattern = folder + "/." + name + TempMark + "XXXXXX";
        if (injected())
            return false;
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        m_fd.reset(fd);
        m_temp = pattern;
        // Held on a second descriptor until the rename, so the write descriptor can be closed
        // (and its error seen) first: another copy's clean-up leaves a locked file alone.
        m_lock.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!m_lock || ::flock(m_lock.get(), LOCK_EX | LOCK_NB) != 0)
            return false;
        if (owner && ::fchown(fd, owner->st_uid, owner->st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), owner->st_gid);
        return !injected() && ::fchmod(fd, mode) == 0;
    }

    int fd() const { return m_fd.get(); }

    // Flushes the data, renames it over the target and flushes the folder. A failure before
    // the rename leaves the target as it was; after it (the folder's flush) the target is
    // wholly new but not known to be on disk, and that is reported as a failure too.
    // With `replace` false, a target that stands when the rename comes is kept and the commit
    // fails with EEXIST.
    bool commit(bool replace = true) {
        if (injected() || ::fsync(m_fd.get()) != 0)
            return false;
        if (injected() || !m_fd.close())
            return false;
        if (injected() || !(replace ? ::rename(m_temp.c_str(), m_target.c_str()) == 0
                                    : renameNoReplace(m_temp, m_target)))
            return false;
        m_renamed = true;
        m_lock.reset();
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
    Fd m_lock;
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

enum class DotNames { Skip, List };

// Entries of a folder for which keep() says yes; those whose names begin with a dot only when
// asked for, "." and ".." never.
template <typename Keep>
std::vector<std::string> listFolder(const std::string& folder, Keep keep,
                                    DotNames dotNames = DotNames::Skip) {
    const std::string host = hostPath(folder);
    if (injected())
        throwPathError("Cannot read the folder", folder, errno);
    DIR* dir = ::opendir(host.empty() ? "." : host.c_str());
    if (!dir)
        throwPathError("Cannot read the folder", folder, errno);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.front() == '.' && (dotNames == DotNames::Skip || name == "." || name == ".."))
            continue;
        if (keep(::dirfd(dir), *entry))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throwPathError("Cannot read the folder", folder, error);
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
        throwPathError("Cannot enter the folder", path, ENOENT);
    if (injected() || ::chdir(hostPath(path).c_str()) != 0)
        throwPathError("Cannot enter the folder", path, errno);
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

std::vector<std::string> listFoldersToBrowse(const std::string& folder) {
    return listFolder(
        folder, [](int dirFd, const dirent& entry) { return isType(dirFd, entry, S_IFDIR); },
        DotNames::List);
}

namespace {

thread_local std::string t_lastError;

// A failure whose reason is ours, not the system's.
bool refuse(std::string reason, int error) {
    t_lastError = std::move(reason);
    errno = error;
    return false;
}

// Whether the user may change the file, judged by its mode bits and owner as Wine judges the
// read-only attribute. Root is held to the owner's bits, as Windows holds an administrator to
// the attribute: a file the player made read-only stays as it is.
bool writableByUser(const struct stat& st) {
    const uid_t user = ::geteuid();
    if (user == 0 || user == st.st_uid)
        return st.st_mode & S_IWUSR;
    if (st.st_gid == ::getegid())
        return st.st_mode & S_IWGRP;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[std::size_t(i)] == st.st_gid)
            return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

// Refuses a program path that means several files up to case with none of its exact name:
// the game under Wine may read another than the one we would write.
bool refuseCaseTwins(const std::string& path) {
    const std::vector<std::string> twins = caseTwins(path);
    if (twins.empty())
        return true;
    std::string names;
    for (std::size_t i = 0; i < twins.size(); ++i)
        names += (i == 0 ? "" : i + 1 == twins.size() ? " and " : ", ") + twins[i];
    return refuse(names + " all match " + path +
                      " without regard to case, and the game may use any of them, so none is "
                      "changed",
                  EEXIST);
}

// An existing target that may not be replaced: a folder, or a file the user made read-only.
bool refuseTarget(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return refuse(std::string(std::strerror(EISDIR)), EISDIR);
    if (!writableByUser(st))
        return refuse(path + " is read-only", EACCES);
    return true;
}

bool copySteps(const std::string& from, const std::string& to, bool replaceTarget) {
    if (!refuseCaseTwins(from) || !refuseCaseTwins(to))
        return false;
    const Fd in(openPath(hostPath(from), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!in)
        return false;
    struct stat st;
    if (injected() || ::fstat(in.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return refuse(from + " is not a plain file", EINVAL);
    const std::string target = hostPath(to);
    struct stat old;
    if (!replaceTarget && ::lstat(target.c_str(), &old) == 0)
        return refuse(to + " already exists", EEXIST);
    const bool replacing = replaceTarget && ::stat(target.c_str(), &old) == 0;
    if (replacing && !refuseTarget(to, old))
        return false;
    // A replaced file keeps its mode and owner; a new one takes the source's mode, read-only
    // included, as the system's copy does on Windows.
    ReplaceFile replace(target);
    if (!replace.create(replacing ? old.st_mode & 0777 : st.st_mode & newFileMode(),
                        replacing ? &old : nullptr) ||
        !copyData(in.get(), replace.fd()))
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (injected() || ::futimens(replace.fd(), times) != 0)
        return false;
    if (replace.commit(replaceTarget))
        return true;
    if (errno == EEXIST && !replaceTarget)
        return refuse(to + " already exists", EEXIST);
    return false;
}

bool deleteSteps(const std::string& path) {
    if (!refuseCaseTwins(path))
        return false;
    const std::string host = hostPath(path);
    struct stat st;
    if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !writableByUser(st))
        return refuse(path + " is read-only", EACCES);
    return !injected() && ::unlink(host.c_str()) == 0;
}

// Keeps the reason of a failed step for the caller's message.
bool recorded(bool done) {
    if (done)
        t_lastError.clear();
    else if (t_lastError.empty())
        t_lastError = std::strerror(errno != 0 ? errno : EIO);
    return done;
}

} // namespace

bool copyFile(const std::string& from, const std::string& to) {
    errno = 0;
    t_lastError.clear();
    return recorded(copySteps(from, to, true));
}

bool createCopy(const std::string& from, const std::string& to) {
    errno = 0;
    t_lastError.clear();
    return recorded(copySteps(from, to, false));
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool deleteFile(const std::string& path) {
    errno = 0;
    t_lastError.clear();
    return recorded(deleteSteps(path));
}

std::string lastFileError() {
    return t_lastError;
}

bool createDirectory(const std::string& path) {
    errno = 0;
    t_lastError.clear();
    return recorded(!injected() && ::mkdir(hostPath(path).c_str(), 0777) == 0);
}

std::string readFile(const std::string& path, std::uint64_t maxSize) {
    std::string content;
    posix::readRegularFile(hostPath(path), "Cannot read the file " + displayPath(path), maxSize,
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
    posix::readRegularFile(
        host, "Cannot read the file " + displayPath(path), UINT64_MAX, [&](std::string_view piece) {
            const std::size_t end = piece.find_first_of("\r\n");
            line.append(piece.substr(0, std::min(end, maxLength + 1 - line.size())));
            tooLong = line.size() > maxLength;
            return end == std::string_view::npos && !tooLong;
        });
    if (tooLong)
        throw SystemError("Cannot read the file " + displayPath(path) +
                          ": its first line is longer than " + std::to_string(maxLength) +
                          " characters, which no folder name is");
    return line;
}

void writeFile(const std::string& path, const std::string& content) {
    const std::string host = hostPath(path);
    struct stat st;
    const bool replacing = ::stat(host.c_str(), &st) == 0;
    t_lastError.clear();
    if (replacing && !refuseTarget(path, st))
        throwPathError("Cannot write the file", path, t_lastError);
    ReplaceFile target(host);
    if (!target.create(replacing ? st.st_mode & 0777 : newFileMode(), replacing ? &st : nullptr) ||
        !writeAll(target.fd(), content) || !target.commit())
        throwPathError("Cannot write the file", path, errno);
}

} // namespace torvex::platform
