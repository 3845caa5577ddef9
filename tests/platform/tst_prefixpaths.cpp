// Program paths inside a Wine prefix: drive letters, names found without regard to case, and
// new names kept as written.

#include "TestFiles.h"
#include "platform/ProgramFiles.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace torvex::platform;

using namespace torvex::test;

namespace {

// A prefix with c: on drive_c, d: on a folder outside it, z: on the root, and entries of
// dosdevices that are not drives.
struct Prefix {
    // Members are built in declaration order, so the directory exists before the constructor body
    // fills it. The guard is given the name of the variable the body overwrites.
    QTemporaryDir dir;
    EnvironmentGuard guard{"WINEPREFIX"};

    // The layout is made for the cases below. Twins/AvP and Twins/avp differ only in case, to test
    // how ties are broken. Two dosdevices entries, "c::" and "com1", are not a letter and a colon,
    // and drives() must pass over them. WINEPREFIX is set last, so every call in a test resolves
    // under this directory.
    Prefix() {
        QDir root(dir.path());
        root.mkpath("drive_c/Program Files/AvP/AvP_Rifs");
        root.mkpath("drive_c/windows");
        root.mkpath("drive_c/Twins/AvP");
        root.mkpath("drive_c/Twins/avp");
        root.mkpath("cdrom");
        root.mkpath("dosdevices");
        // Opening for writing creates an empty temple.rif. QFile closes it when it goes out of
        // scope, and only its existence matters.
        QFile rif(dir.filePath("drive_c/Program Files/AvP/AvP_Rifs/temple.rif"));
        rif.open(QIODevice::WriteOnly);
        // The relative target is resolved from the link's own folder, dosdevices, so c: reaches
        // the prefix's drive_c.
        QFile::link("../drive_c", dir.filePath("dosdevices/c:"));
        QFile::link(dir.filePath("cdrom"), dir.filePath("dosdevices/d:"));
        QFile::link("/", dir.filePath("dosdevices/z:"));
        QFile::link("/dev/null", dir.filePath("dosdevices/c::"));
        QFile::link("/dev/null", dir.filePath("dosdevices/com1"));
        qputenv("WINEPREFIX", dir.path().toLocal8Bit());
    }
    // Joins with "/" on the uncanonical temporary path, which is the form hostPath is expected to
    // return.
    QString path(const QString& rest) const { return dir.path() + "/" + rest; }
};

} // namespace

class PrefixPathsTest : public QObject {
    Q_OBJECT
private slots:
    void hostPathMapsDrivesAndCase_data();
    void hostPathMapsDrivesAndCase();
    void hostPathWithoutDrive();
    void prefixDefaultsToHomeWine();
    void drivesAreTheDosdevicesLetters();
    void programPathOfPicksTheClosestDrive();
    void executableIsThisTest();
    void programFilesLayouts();
};

// Each row gives a program path and the expected host path below the prefix. Every existing
// component is matched without regard to case. Once a component is missing, it and everything
// after it are kept as written. In "first in byte order", AVP matches both AvP and avp; 'A' (0x41)
// sorts before 'a' (0x61), so AvP is taken. A letter without a link, Q, is still lowercased and
// joined under dosdevices.
void PrefixPathsTest::hostPathMapsDrivesAndCase_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("host"); // below the prefix

    QTest::newRow("exact") << "C:\\Program Files\\AvP"
                           << "dosdevices/c:/Program Files/AvP";
    QTest::newRow("other case") << "c:\\PROGRAM FILES\\avp\\avp_rifs\\TEMPLE.RIF"
                                << "dosdevices/c:/Program Files/AvP/AvP_Rifs/temple.rif";
    QTest::newRow("new file kept as written") << "C:\\WINDOWS\\Morvaneutil.cfg"
                                              << "dosdevices/c:/windows/Morvaneutil.cfg";
    QTest::newRow("missing folder, rest as written") << "C:\\Games\\program files"
                                                     << "dosdevices/c:/Games/program files";
    QTest::newRow("doubled separator") << "C:\\Program Files\\AvP\\\\AvP_Rifs"
                                       << "dosdevices/c:/Program Files/AvP/AvP_Rifs";
    QTest::newRow("trailing blanks kept") << "C:\\Program Files\\AvP  \\avp_rifs"
                                          << "dosdevices/c:/Program Files/AvP  /avp_rifs";
    QTest::newRow("exact name wins") << "C:\\Twins\\avp"
                                     << "dosdevices/c:/Twins/avp";
    QTest::newRow("first in byte order") << "C:\\Twins\\AVP"
                                         << "dosdevices/c:/Twins/AvP";
    QTest::newRow("drive root") << "D:\\"
                                << "dosdevices/d:";
    QTest::newRow("forward slashes") << "c:/program files/avp"
                                     << "dosdevices/c:/Program Files/AvP";
    QTest::newRow("drive without link") << "Q:\\AvP"
                                        << "dosdevices/q:/AvP";
}

// Each row gets a fresh prefix. The result still goes through dosdevices/<letter>:, so the drive
// link itself is not resolved.
void PrefixPathsTest::hostPathMapsDrivesAndCase() {
    QFETCH(QString, program);
    QFETCH(QString, host);
    Prefix prefix;
    QCOMPARE(QString::fromStdString(hostPath(program.toStdString())), prefix.path(host));
}

void PrefixPathsTest::hostPathWithoutDrive() {
    Prefix prefix;
    // A host path keeps its form but still finds names without regard to case.
    const QString given = prefix.path("DRIVE_C/program files/avp/New.txt");
    QCOMPARE(QString::fromStdString(hostPath(given.toStdString())),
             prefix.path("drive_c/Program Files/AvP/New.txt"));
    // A lone backslash becomes the host root.
    QCOMPARE(QString::fromStdString(hostPath("\\")), QString("/"));
}

// Both variables are guarded. An unset WINEPREFIX and an empty one both fall back to $HOME/.wine.
// With /somewhere/pfx, hostPath joins the path even though nothing there exists, because no
// component can be matched.
void PrefixPathsTest::prefixDefaultsToHomeWine() {
    QTemporaryDir home;
    EnvironmentGuard prefix("WINEPREFIX");
    EnvironmentGuard guardHome("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("WINEPREFIX");
    QCOMPARE(QString::fromStdString(winePrefix()), home.path() + "/.wine");
    qputenv("WINEPREFIX", "");
    QCOMPARE(QString::fromStdString(winePrefix()), home.path() + "/.wine");
    qputenv("WINEPREFIX", "/somewhere/pfx");
    QCOMPARE(winePrefix(), std::string("/somewhere/pfx"));
    QCOMPARE(QString::fromStdString(hostPath("C:\\windows")),
             QString("/somewhere/pfx/dosdevices/c:/windows"));
    QCOMPARE(windowsDirectory(), std::string("C:\\windows"));
}

void PrefixPathsTest::drivesAreTheDosdevicesLetters() {
    Prefix prefix;
    // The letters come back sorted. The c:: and com1 entries are skipped.
    QCOMPARE(drives(), (std::vector<std::string>{"c:", "d:", "z:"}));
    qputenv("WINEPREFIX", prefix.path("missing").toLocal8Bit());
    // A prefix that does not exist yields no drives rather than a failure.
    QVERIFY(drives().empty());
}

void PrefixPathsTest::programPathOfPicksTheClosestDrive() {
    Prefix prefix;
    // The z: result is compared against the canonical form of the temporary directory, so
    // programPathOf resolves links before matching a drive.
    const QString real = QFileInfo(prefix.dir.path()).canonicalFilePath();
    // drive_c/Program Files/AvP lies under both c: (prefix/drive_c) and z: (/). The longer match,
    // c:, wins, giving C:\Program Files\AvP.
    QCOMPARE(programPathOf(prefix.path("drive_c/Program Files/AvP").toStdString()),
             std::string("C:\\Program Files\\AvP"));
    QCOMPARE(programPathOf(prefix.path("drive_c").toStdString()), std::string("C:\\"));
    QCOMPARE(programPathOf(prefix.path("cdrom").toStdString()), std::string("D:\\"));
    // dosdevices lies under no drive but z:, so the canonical path is prefixed with Z: and its
    // slashes become backslashes.
    QCOMPARE(QString::fromStdString(programPathOf(prefix.path("dosdevices").toStdString())),
             "Z:" + QString(real + "/dosdevices").replace('/', '\\'));
    // Without a z: drive a path outside the drives stays a host path.
    QFile::remove(prefix.path("dosdevices/z:"));
    QCOMPARE(QString::fromStdString(programPathOf(prefix.path("dosdevices").toStdString())),
             prefix.path("dosdevices"));
}

void PrefixPathsTest::executableIsThisTest() {
    // The path is absolute and names this test's own binary.
    const QFileInfo exe(QString::fromStdString(executablePath()));
    QVERIFY(exe.isAbsolute());
    QVERIFY(exe.isExecutable());
    QCOMPARE(exe.fileName(), QString("tst_prefixpaths"));
}

// A build tree keeps everything beside the executable; `bin/` beside `share/torvex/` is an
// install, whose writable files go to the user's data folder.
void PrefixPathsTest::programFilesLayouts() {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("build/src/shell");
    root.mkpath("usr/bin");
    root.mkpath("usr/share/torvex");
    const std::string base = dir.path().toStdString();

    // No share/torvex lies beside the build folder, so this is not an install. Shipped and
    // writable files both go to the executable's folder, with a trailing slash.
    const ProgramFiles tree = programFilesFor(base + "/build/src/shell", "/xdg", "/home/p");
    QCOMPARE(tree.shipped, base + "/build/src/shell/");
    QCOMPARE(tree.writable, tree.shipped);
    QVERIFY(!tree.installed);

    // usr/bin has usr/share/torvex beside it, so shipped files come from there. The trailing slash
    // on the bin path does not change the result. Writable files go to <XDG data>/torvex/.
    const ProgramFiles installed = programFilesFor(base + "/usr/bin/", "/xdg/data", "/home/p");
    QCOMPARE(installed.shipped, base + "/usr/share/torvex/");
    QCOMPARE(installed.writable, std::string("/xdg/data/torvex/"));
    QVERIFY(installed.installed);

    // Unset or relative $XDG_DATA_HOME falls back to ~/.local/share.
    QCOMPARE(programFilesFor(base + "/usr/bin", "", "/home/p").writable,
             std::string("/home/p/.local/share/torvex/"));
    // A relative value is ignored like an empty one. The home's trailing slash is not doubled in
    // the result.
    QCOMPARE(programFilesFor(base + "/usr/bin", "rel", "/home/p/").writable,
             std::string("/home/p/.local/share/torvex/"));
}

QTEST_APPLESS_MAIN(PrefixPathsTest)
#include "tst_prefixpaths.moc"
