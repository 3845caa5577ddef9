#pragma once
// A Wine prefix in a temporary folder, made the process's WINEPREFIX while it lives: c: on
// drive_c, the Windows directory, and whatever registry and files a test puts in. The user's
// settings folder ($XDG_CONFIG_HOME) is its "config" folder and $HOME its "home" folder
// meanwhile, so that nothing a test keeps for the user reaches the real home, and no launcher
// of the real home is found.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestFiles.h"

#include <string>

namespace torvex::test {

class GamePrefix {
public:
    GamePrefix()
        : m_oldPrefix(qgetenv("WINEPREFIX")), m_hadPrefix(qEnvironmentVariableIsSet("WINEPREFIX")),
          m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_home("HOME"),
          m_dataHome("XDG_DATA_HOME") {
        QDir root(m_dir.path());
        root.mkpath("drive_c/windows");
        root.mkpath("dosdevices");
        QFile::link("../drive_c", m_dir.filePath("dosdevices/c:"));
        qputenv("WINEPREFIX", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
        root.mkpath("home");
        qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        setRegistry("");
    }
    ~GamePrefix() {
        if (m_hadPrefix)
            qputenv("WINEPREFIX", m_oldPrefix);
        else
            qunsetenv("WINEPREFIX");
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    GamePrefix(const GamePrefix&) = delete;
    GamePrefix& operator=(const GamePrefix&) = delete;

    // A folder that holds the game (relative host path): avp_rifs and the program, which
    // Steam's copy keeps in bin.
    void game(const QString& relative, const QString& program = "AvP.exe") {
        mkdir(relative + "/avp_rifs");
        write(relative + "/" + program, "MZ");
    }

    // system.reg of a win64 prefix; `body` follows the header as Wine writes it.
    void setRegistry(const QByteArray& body) {
        write("system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
              "#arch=win64\n\n[Software\\\\Wine] 1700000000\n\"Version\"=\"wine-8\"\n\n" +
                  body);
    }
    // The game's key, in the view a 32-bit program reads.
    void setGameKey(const QByteArray& values) {
        setRegistry("[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] "
                    "1700000000\n#time=1d9a\n" +
                    values);
    }

    // A file below the prefix (relative host path), with its folders.
    void write(const QString& relative, const QByteArray& content) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    void mkdir(const QString& relative) { QDir(m_dir.path()).mkpath(relative); }
    QByteArray read(const QString& relative) const {
        QFile file(m_dir.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const {
        return QFileInfo::exists(m_dir.filePath(relative));
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPrefix;
    bool m_hadPrefix;
    QByteArray m_oldConfig;
    bool m_hadConfig;
    EnvironmentGuard m_home;
    EnvironmentGuard m_dataHome;
};

} // namespace torvex::test
