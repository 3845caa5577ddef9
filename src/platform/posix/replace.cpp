// The atomic, durable replace of program files on Linux: copies, writes, deletes, folder
// creation, and the clean-up of temporary files that copies cut short left behind.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileReplace.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace torvex::platform {

namespace {

using posix::Dir;
using posix::Fd;
using posix::injected;
using posix::openPath;
using posix::renameNoReplace;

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

// Our temporary files are ".<target's name>.torvex-XXXXXX" beside the target, the second names
// of FileHold ".<name>.torvex-hold-XXXXXX".
constexpr std::string_view TempMark = ".torvex-";
constexpr std::string_view HoldMark = ".torvex-hold-";

bool isMarked(std::string_view name, std::string_view mark) {
    const std::size_t at = name.rfind(mark);
    return name.size() > 1 && name[0] == '.' && at != std::string_view::npos && at > 0 &&
           name.size() == at + mark.size() + 6;
}

// A copy cut short (power cut, kill -9) leaves its temporary file, and maybe a hold, behind.
// They are removed unless a copy still running holds its lock on one. A hold whose file has no
// other name is all that is left of that file, and stays. Failures here change nothing and are
// not the caller's concern.
void removeStaleTemporaries(const std::string& folder) {
    Dir dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    const int saved = errno;
    while (const dirent* entry = dir.next()) {
        const bool hold = isMarked(entry->d_name, HoldMark);
        if (!hold && !isMarked(entry->d_name, TempMark))
            continue;
        const Fd file(::openat(dir.fd(), entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (hold && st.st_nlink < 2)
            continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir.fd(), entry->d_name, 0);
    }
    errno = saved;
}

// Flushes the folder of a file just renamed into it, so that the new name is on disk. A failure
// leaves the file in place under its new name, and says so.
bool flushFolderOf(const std::string& file) {
    const Fd folder(openPath(folderOf(file), O_RDONLY | O_DIRECTORY));
    // A file system that cannot flush a folder (EINVAL) has nothing more to flush.
    if (folder && !injected() && (::fsync(folder.get()) == 0 || errno == EINVAL))
        return true;
    replace::keepReplacedUnflushed();
    return false;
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
        std::string pattern = folder + "/." + name + std::string(TempMark) + "XXXXXX";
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
        return flushFolderOf(m_target);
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

// A failure whose reason is ours, not the system's.
bool refuse(std::string reason, int error) {
    replace::keepReason(std::move(reason));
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
        return refuse(fileerrors::readOnly(path), EACCES);
    return true;
}

} // namespace

bool replace::copySteps(const std::string& from, const std::string& to, bool replaceTarget) {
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
        return refuse(fileerrors::alreadyExists(to), EEXIST);
    const bool replacing = replaceTarget && ::stat(target.c_str(), &old) == 0;
    if (replacing && !refuseTarget(to, old))
        return false;
    // A replaced file keeps its mode and owner; a new one takes the source's mode, read-only
    // included, as the system's copy does on Windows.
    ReplaceFile copy(target);
    if (!copy.create(replacing ? old.st_mode & 0777 : st.st_mode & newFileMode(),
                     replacing ? &old : nullptr) ||
        !copyData(in.get(), copy.fd()))
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (injected() || ::futimens(copy.fd(), times) != 0)
        return false;
    if (copy.commit(replaceTarget))
        return true;
    if (errno == EEXIST && !replaceTarget)
        return refuse(fileerrors::alreadyExists(to), EEXIST);
    return false;
}

bool replace::moveSteps(const std::string& from, const std::string& to) {
    if (!refuseCaseTwins(from) || !refuseCaseTwins(to))
        return false;
    const std::string source = hostPath(from);
    struct stat st;
    if (injected() || ::lstat(source.c_str(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return refuse(from + " is not a plain file", EINVAL);
    const std::string target = hostPath(to);
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !refuseTarget(to, old))
        return false;
    if (replacing && old.st_dev == st.st_dev && old.st_ino == st.st_ino)
        return refuse(from + " and " + to + " are one file", EEXIST);
    // The replaced file's permissions stay with the name, as a copy over it keeps them.
    const bool ownMode = replacing && (old.st_mode & 07777) != (st.st_mode & 07777);
    if (ownMode) {
        if (injected() || ::chmod(source.c_str(), old.st_mode & 07777) != 0)
            return false;
        if (::chown(source.c_str(), old.st_uid, old.st_gid) != 0)
            (void)!::chown(source.c_str(), uid_t(-1), old.st_gid);
    }
    if (injected() || ::rename(source.c_str(), target.c_str()) != 0) {
        if (ownMode) {
            const int saved = errno;
            ::chmod(source.c_str(), st.st_mode & 07777);
            errno = saved;
        }
        return false;
    }
    return flushFolderOf(target);
}

bool replace::deleteSteps(const std::string& path) {
    if (!refuseCaseTwins(path))
        return false;
    const std::string host = hostPath(path);
    struct stat st;
    if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !writableByUser(st))
        return refuse(fileerrors::readOnly(path), EACCES);
    return !injected() && ::unlink(host.c_str()) == 0;
}

bool replace::createDirectorySteps(const std::string& path) {
    return !injected() && ::mkdir(hostPath(path).c_str(), 0777) == 0;
}

void replace::clearSystemError() {
    errno = 0;
}

bool replace::systemErrorDenied() {
    return errno == EACCES || errno == EPERM;
}

std::string protectedFolderAdvice() {
    return "The game's folder is protected: your user may not change files there. Give your "
           "user write access to the folder (or run Torvex once as a user who has it), or move "
           "the game to a folder of your own.";
}

void removeLeftovers(const std::string& folder) {
    removeStaleTemporaries(hostPath(folder));
}

FileHold::FileHold(const std::string& path) {
    const std::string host = hostPath(path);
    std::string name = nameOf(host);
    if (name.size() > 200)
        name.resize(200);
    const std::string stem = folderOf(host) + "/." + name + std::string(HoldMark);
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = stem;
        unsigned long bits = (unsigned long)std::random_device{}() ^ (unsigned long)::getpid();
        for (int i = 0; i < 6; ++i, bits /= 36)
            candidate += Letters[bits % 36];
        if (injected())
            return;
        if (::link(host.c_str(), candidate.c_str()) == 0) {
            m_hold = candidate;
            // Keeps removeLeftovers of other processes away from it while it is ours.
            m_lock = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (m_lock >= 0)
                (void)::flock(m_lock, LOCK_EX | LOCK_NB);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

FileHold::~FileHold() {
    const int saved = errno;
    if (!m_hold.empty())
        ::unlink(m_hold.c_str());
    if (m_lock >= 0)
        ::close(m_lock);
    errno = saved;
}

std::string FileHold::keep() {
    std::string path = std::move(m_hold);
    m_hold.clear();
    return path;
}

bool FileHold::isAt(const std::string& path) const {
    struct stat held;
    struct stat there;
    return !m_hold.empty() && ::stat(m_hold.c_str(), &held) == 0 &&
           ::stat(hostPath(path).c_str(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

bool FileHold::nameAgain(const std::string& path) {
    if (m_hold.empty() || injected() || !renameNoReplace(m_hold, hostPath(path)))
        return false;
    m_hold.clear();
    (void)flushFolderOf(hostPath(path)); // the name is there; the flush is only the best we can do
    return true;
}

std::string replace::systemErrorReason() {
    return std::strerror(errno != 0 ? errno : EIO);
}

void writeFile(const std::string& path, const std::string& content) {
    const std::string host = hostPath(path);
    struct stat st;
    const bool replacing = ::stat(host.c_str(), &st) == 0;
    replace::forgetReason();
    if (replacing && !refuseTarget(path, st))
        fileerrors::throwPathError(fileerrors::CannotWriteFile, path, replace::keptReason());
    ReplaceFile target(host);
    if (!target.create(replacing ? st.st_mode & 0777 : newFileMode(), replacing ? &st : nullptr) ||
        !writeAll(target.fd(), content) || !target.commit())
        fileerrors::throwPathError(fileerrors::CannotWriteFile, path, std::strerror(errno));
}

} // namespace torvex::platform
