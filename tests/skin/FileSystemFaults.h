#pragma once
// Real faults of the file system for the skin tests (they run as root): entries that are not
// plain files under a name where the program might write one (a FIFO, a socket, symbolic links
// to nowhere, to a device and to themselves), and small or read-only disks.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace torvex::test {

inline const QStringList oddKinds = {"fifo", "socket", "dangling link", "link to /dev/null",
                                     "link loop"};

// False when the entry could not be made.
inline bool makeOddEntry(const QString& path, const QString& kind) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == "socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    if (kind == "dangling link")
        return ::symlink("nowhere/at/all", name.constData()) == 0;
    if (kind == "link to /dev/null")
        return ::symlink("/dev/null", name.constData()) == 0;
    if (kind == "link loop")
        return ::symlink(name.constData(), name.constData()) == 0;
    return false;
}

// The entry's kind, and a link's target: "link -> /dev/null", "fifo", "file", "missing".
inline std::string entryKind(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        return "link -> " + std::string(target, std::size_t(size > 0 ? size : 0));
    }
    return S_ISFIFO(st.st_mode)   ? "fifo"
           : S_ISSOCK(st.st_mode) ? "socket"
           : S_ISDIR(st.st_mode)  ? "folder"
           : S_ISREG(st.st_mode)  ? "file"
                                  : "other";
}

// A tmpfs mounted over a folder for as long as this lives: "size=64k" fills up for real,
// read-only refuses every change.
class TmpfsMount {
public:
    TmpfsMount(const QString& folder, const char* options, bool readOnly = false)
        : m_path(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        m_mounted =
            ::mount("tmpfs", m_path.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options) == 0;
        if (!m_mounted)
            m_reason = std::strerror(errno);
    }
    ~TmpfsMount() {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

private:
    QByteArray m_path;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace torvex::test
