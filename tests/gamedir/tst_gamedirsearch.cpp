// The search for the game: registry first, then the shared configuration file, then the user.

#include "GamePrefix.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "core/Globals.h"
#include "gamedir/GameDirSearch.h"
#include "levels/LevelCatalogue.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace torvex;

namespace {

const char* const NoRegistry = "Avp Path Registry Entry Not Found!!!!!";
const char* const NoConfig = "Config File Not Found!!";
// Path of the shared configuration file below the test prefix; the search names the same file
// C:\windows\Morvaneutil.cfg, because drive_c of the prefix stands for drive C.
const char* const ConfigFile = "drive_c/windows/Morvaneutil.cfg";

// View that records what the search asks of it and shows nothing, so a test can check how often
// the user was asked and which level folders were handed over for listing.
class RecordingView : public gamedir::SearchView {
public:
    // Records every level folder before it may throw, so a test with refreshFails set sees both
    // the call and the Error that escapes searchGameDir.
    void showBackupsOf(const std::string& levelDir) override {
        refreshed << QString::fromStdString(levelDir);
        if (refreshFails)
            throw Error("Cannot enter " + levelDir);
    }
    // Counts each request to ask the user, then runs onAsk, which lets a test act as the dialog,
    // for example by writing the shared file before the next search.
    void askForGameDir() override {
        ++asked;
        if (onAsk)
            onAsk();
    }

    // Level folders in call order; a successful search adds exactly one entry and a failed one
    // adds none.
    QStringList refreshed;
    int asked = 0;
    // When true, showBackupsOf throws Error after recording the folder.
    bool refreshFails = false;
    // Empty by default, so asking only bumps the counter.
    std::function<void()> onAsk;
};

QString str(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Every slot runs after init and before cleanup; rows of a data-driven slot get the same pair, so
// each row starts from fresh globals and no chosen prefix.
class GameDirSearchTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, and the search writes
    // globals such as GameDir, LevelDir and GameDirFound that a later test would otherwise
    // inherit.
    void init() { resetGlobals(); }
    void cleanup() { platform::setWinePrefix({}); } // the prefix a test chose goes with it
    void routes_data();
    void routes();
    void searchesOnlyUntilFound();
    void keptForThisUser_data();
    void keptForThisUser();
    void levelDirThatCannotBeListed();
    void failedRouteGoesOnToTheNext_data();
    void failedRouteGoesOnToTheNext();
    void missingPrefixIsSearchedOn();
    void gamePrefixFoundWithoutWineprefix();
    void missingRegistryGoesOnToTheFile_data();
    void missingRegistryGoesOnToTheFile();
    void hostileFilesAreRefusedByName_data();
    void hostileFilesAreRefusedByName();
    void demoPrefixHoldsTheGame();
    void todaysCopiesFromTheMenu_data();
    void todaysCopiesFromTheMenu();
    void sharedFileKeepsItsOtherLines_data();
    void sharedFileKeepsItsOtherLines();
};

// A null QByteArray means the key or file is absent, while an empty one means it exists with
// nothing in it; that is why the empty-key and empty-file rows behave differently from the noKey
// and noFile rows.
void GameDirSearchTest::routes_data() {
    QTest::addColumn<QByteArray>("gameKey"); // null: no key
    QTest::addColumn<QByteArray>("config");  // null: no file
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("levelDir");
    QTest::addColumn<bool>("found");

    const QByteArray noKey;
    const QByteArray noFile;
    // A shared file naming a folder other than the game, used to show which route is taken first.
    const QByteArray other = "D:\\Other\\\r\n";
    const QStringList both{NoRegistry, NoConfig};

    // The game is in C:\Games\AvP in every row; a key must name it to count.
    QTest::newRow("registry wins over the file")
        << QByteArray("\"Path\"=\"C:\\\\Games\\\\AvP\"\n") << other << QStringList()
        << "C:\\Games\\AvP\\avp_rifs" << true;
    QTest::newRow("registry value ending in a separator: one separator")
        << QByteArray("\"Path\"=\"C:\\\\Games\\\\AvP\\\\\"\n") << noFile << QStringList()
        << "C:\\Games\\AvP\\avp_rifs" << true;
    // The Install value is used with no box, although Path is written first; together with the
    // Language row below, only the first enumerated value is tried, and the written order of the
    // lines is not that order.
    QTest::newRow("first enumerated value, whatever its name")
        << QByteArray("\"Path\"=\"C:\\\\Other\"\n\"Install\"=\"C:\\\\Games\\\\AvP\"\n") << noFile
        << QStringList() << "C:\\Games\\AvP\\avp_rifs" << true;
    // The unnamed default value, written @, is taken before the named Path value even though it is
    // written after it.
    QTest::newRow("default value enumerates first")
        << QByteArray("\"Path\"=\"C:\\\\Other\"\n@=\"C:\\\\Games\\\\AvP\"\n") << noFile
        << QStringList() << "C:\\Games\\AvP\\avp_rifs" << true;
    // The first value names no folder holding the game, so the registry box is shown and the Path
    // value after it is never tried.
    QTest::newRow("first value naming no game goes on to the file")
        << QByteArray("\"Language\"=\"English\"\n\"Path\"=\"C:\\\\Games\\\\AvP\"\n")
        << QByteArray("C:\\Games\\AvP\\\r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs" << true;
    // A key naming a folder that no longer holds the game counts as not found: one box, then the
    // file's line wins.
    QTest::newRow("stale key of a moved copy goes on to the file")
        << QByteArray("\"Path\"=\"C:\\\\Moved\\\\AvP\"\n") << QByteArray("C:\\Games\\AvP\\\r\n")
        << QStringList{NoRegistry} << "C:\\Games\\AvP\\avp_rifs" << true;
    // str(2) marks an expandable string; %ProgramFiles% is left as written, the folder does not
    // exist, and with no file both boxes follow and the user is asked.
    QTest::newRow("expandable string is not expanded")
        << QByteArray("\"Path\"=str(2):\"%ProgramFiles%\\\\AvP\"\n") << noFile << both << ""
        << false;
    // hex(1) with no bytes is a string value with no data, which names no folder.
    QTest::newRow("string without data")
        << QByteArray("\"Path\"=hex(1):\n") << noFile << both << "" << false;

    QTest::newRow("no key, file") << noKey << QByteArray("C:\\Games\\AvP\\\r\n")
                                  << QStringList{NoRegistry} << "C:\\Games\\AvP\\avp_rifs" << true;
    QTest::newRow("no key, file without separator: one separator")
        << noKey << QByteArray("C:\\Games\\AvP\r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs" << true;
    QTest::newRow("no key, trailing blanks kept")
        << noKey << QByteArray("C:\\Games\\AvP\\  \r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\  \\avp_rifs" << true;
    QTest::newRow("no key, LF lines, only line 1 counts")
        << noKey << QByteArray("C:\\Games\\AvP\\\nD:\\Other\\\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs" << true;
    QTest::newRow("no key, no line end") << noKey << QByteArray("E:\\AvP\\")
                                         << QStringList{NoRegistry} << "E:\\AvP\\avp_rifs" << true;
    // An empty, non-null key: the key exists but holds no value, so only the registry box shows.
    QTest::newRow("key with no value goes on to the file")
        << QByteArray("") << QByteArray("C:\\Games\\AvP\\\r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs" << true;
    // A dword as the first value is not a string; the Path string after it is not tried.
    QTest::newRow("first value not a string goes on to the file")
        << QByteArray("\"Installed\"=dword:00000001\n\"Path\"=\"C:\\\\Games\\\\AvP\"\n")
        << QByteArray("C:\\Games\\AvP\\\r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs" << true;

    // Neither key nor file: both boxes in order, then the user is asked once.
    QTest::newRow("nothing: the user is asked") << noKey << noFile << both << "" << false;
    QTest::newRow("empty file: the user is asked")
        << noKey << QByteArray("") << both << "" << false;
    QTest::newRow("empty line 1: the user is asked")
        << noKey << QByteArray("\r\nC:\\AvP\\\r\n") << both << "" << false;
}

// Each row checks the boxes, the globals, the one listing call when found, the one request to the
// user when not, and that the shared file was left unchanged.
void GameDirSearchTest::routes() {
    QFETCH(QByteArray, gameKey);
    QFETCH(QByteArray, config);
    QFETCH(QStringList, messages);
    QFETCH(QString, levelDir);
    QFETCH(bool, found);

    test::GamePrefix prefix;
    prefix.game("drive_c/Games/AvP");
    if (!gameKey.isNull())
        prefix.setGameKey(gameKey);
    else // the 64-bit view is not the one the game's key is read from
        prefix.setRegistry("[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n"
                           "\"Path\"=\"C:\\\\Wrong view\"\n");
    // Only a non-null row writes the file; an empty row still creates it with no bytes.
    if (!config.isNull())
        prefix.write(ConfigFile, config);

    // Boxes are expected in the row's order; allAnswered below fails if any scripted box was not
    // shown.
    test::ScriptedMessages boxes;
    for (const QString& message : messages)
        boxes.expect(BoxKind::Plain, message.toStdString());
    RecordingView view;
    gamedir::searchGameDir(view);

    QVERIFY(boxes.allAnswered());
    // ConfigFileName is set to the Windows form of the path in every row, even where no file
    // exists.
    QCOMPARE(str(ConfigFileName), QString("C:\\windows\\Morvaneutil.cfg"));
    QCOMPARE(str(LevelDir), levelDir);
    QCOMPARE(GameDirFound, found);
    // The level folder is listed exactly once on success and never on failure.
    QCOMPARE(view.refreshed, found ? QStringList{levelDir} : QStringList());
    QCOMPARE(view.asked, found ? 0 : 1);
    // On failure GameDir stays empty, so no half-found folder is left behind.
    if (!found)
        QCOMPARE(str(GameDir), QString());
    // The search only reads.
    QCOMPARE(prefix.read(ConfigFile), config.isNull() ? QByteArray("<missing>") : config);
}

// Three searches in a row: the first fails and asks, the dialog writes the file, the second finds
// it through the file, and the third returns without reading anything.
void GameDirSearchTest::searchesOnlyUntilFound() {
    test::GamePrefix prefix;
    test::ScriptedMessages boxes;
    RecordingView view;
    // The user picks a folder in the dialog, which writes the file; the next search finds it.
    view.onAsk = [&] {
        // Setting GameDir and LevelDir here does not set GameDirFound; the first search still
        // reports not found.
        GameDir = "C:\\Picked\\";
        LevelDir = "C:\\Picked\\avp_rifs";
        prefix.write(ConfigFile, "C:\\Picked\\\r\n");
    };
    boxes.expect(BoxKind::Plain, NoRegistry);
    boxes.expect(BoxKind::Plain, NoConfig);
    gamedir::searchGameDir(view);
    QVERIFY(!GameDirFound);

    // Only the registry box is expected now: the file written by onAsk satisfies the second route.
    boxes.expect(BoxKind::Plain, NoRegistry);
    gamedir::searchGameDir(view);
    QVERIFY(GameDirFound);
    // Still 1: the second search found the folder without asking.
    QCOMPARE(view.asked, 1);
    QCOMPARE(view.refreshed, QStringList{"C:\\Picked\\avp_rifs"});

    // Once found, nothing is read again: a broken registry and a changed file go unnoticed.
    prefix.write("system.reg", "garbage");
    prefix.write(ConfigFile, "D:\\Else\\\r\n");
    gamedir::searchGameDir(view);
    // Worked count: two boxes from the first search plus one from the second makes three; the
    // third search adds none.
    QCOMPARE(boxes.shown().size(), std::size_t(3));
    QCOMPARE(view.refreshed.size(), 1);
    QCOMPARE(str(LevelDir), QString("C:\\Picked\\avp_rifs"));
}

// What the dialog kept for this user when the shared file could not be written is found after
// the routes of the search, and only while it belongs to this prefix and still exists.
void GameDirSearchTest::keptForThisUser_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("keptPrefix"); // "*": the test's own prefix
    QTest::addColumn<QString>("levelDir");   // empty: the user is asked
    QTest::newRow("kept, no shared file") << QByteArray() << "*"
                                          << "C:\\Kept\\avp_rifs";
    QTest::newRow("kept, empty shared file") << QByteArray("") << "*"
                                             << "C:\\Kept\\avp_rifs";
    // Here a registered key names C:\Registered, which holds the game, and the shared file names
    // C:\Shared\; the kept folder is chosen anyway.
    QTest::newRow("the player's choice wins over the shared file and the key")
        << QByteArray("C:\\Shared\\\r\n") << "key"
        << "C:\\Kept\\avp_rifs";
    QTest::newRow("kept in another prefix") << QByteArray() << "/other/pfx"
                                            << "";
    // No folder is made at all, so the kept line points at nothing.
    QTest::newRow("kept folder gone") << QByteArray() << "gone"
                                      << "";
    // The folder exists but holds no game, which is treated like a missing one.
    QTest::newRow("kept folder without the game") << QByteArray() << "no game"
                                                  << "";
}

// The folder the player chose last in the dialog comes first, without a box, while it belongs
// to this prefix and holds the game.
void GameDirSearchTest::keptForThisUser() {
    QFETCH(QByteArray, config);
    QFETCH(QString, keptPrefix);
    QFETCH(QString, levelDir);
    test::GamePrefix prefix;
    if (!config.isNull())
        prefix.write(ConfigFile, config);
    // Every keptPrefix other than "no game" and "gone", including "/other/pfx", puts the game in
    // C:\Kept, so those rows fail only on the owner line.
    if (keptPrefix == "no game")
        prefix.mkdir("drive_c/Kept");
    else if (keptPrefix != "gone")
        prefix.game("drive_c/Kept", "bin/AvP_Classic.exe");
    if (keptPrefix == "key") {
        prefix.game("drive_c/Registered");
        prefix.setGameKey("\"Path\"=\"C:\\\\Registered\"\n");
    }
    const QString owner = keptPrefix == "/other/pfx" ? keptPrefix : prefix.path("");
    // The kept file is two CRLF lines, the Windows folder of the game and then the owning prefix.
    prefix.write("config/torvex/gamedir.cfg", "C:\\Kept\\\r\n" + owner.toUtf8() + "\r\n");

    test::ScriptedMessages boxes;
    // The kept route shows no box, so boxes are scripted only for rows where the search falls
    // through to the user.
    if (levelDir.isEmpty()) {
        boxes.expect(BoxKind::Plain, NoRegistry);
        boxes.expect(BoxKind::Plain, NoConfig);
    }
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(boxes.allAnswered());
    QCOMPARE(str(LevelDir), levelDir);
    QCOMPARE(GameDirFound, !levelDir.isEmpty());
    QCOMPARE(view.asked, levelDir.isEmpty() ? 1 : 0);
    QCOMPARE(view.refreshed, levelDir.isEmpty() ? QStringList() : QStringList{levelDir});
}

void GameDirSearchTest::levelDirThatCannotBeListed() {
    test::GamePrefix prefix;
    prefix.write(ConfigFile, "C:\\Gone\\\r\n");
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, NoRegistry);
    RecordingView view;
    view.refreshFails = true;
    // The Error from showBackupsOf escapes searchGameDir rather than being shown in a box.
    QVERIFY_THROWS_EXCEPTION(Error, gamedir::searchGameDir(view));
    // The new location is kept although its backups could not be listed.
    QCOMPARE(str(GameDir), QString("C:\\Gone\\"));
    QCOMPARE(str(LevelDir), QString("C:\\Gone\\avp_rifs"));
    // GameDirFound is already set when listing fails, so a later search would not look again.
    QVERIFY(GameDirFound);
}

void GameDirSearchTest::failedRouteGoesOnToTheNext_data() {
    QTest::addColumn<QString>("registry"); // "game key", "damaged", "garbage"
    QTest::addColumn<QString>("config");   // "file", "none", "unreadable"
    // When true, WINEPREFIX points at a regular file instead of a folder.
    QTest::addColumn<bool>("prefixIsAFile");
    QTest::addColumn<QStringList>("messages");
    // Substrings expected in the detail text of the first box; configDetail holds those for the
    // second.
    QTest::addColumn<QStringList>("registryDetail");
    QTest::addColumn<QStringList>("configDetail");
    QTest::addColumn<bool>("found");
    const QStringList both{NoRegistry, NoConfig};
    // Phrase that only the box shown right before the user is asked may contain.
    const QString dialog = "in the dialog that follows";
    QTest::newRow("damaged registry, the file names the game")
        << "damaged"
        << "file" << false << QStringList{NoRegistry}
        << QStringList{"system.reg, line 3", "The game's folder is taken from C:\\windows"}
        << QStringList() << true;
    // With no file the second box follows and carries the promise of the dialog.
    QTest::newRow("registry of random bytes, no file")
        << "garbage"
        << "none" << false << both << QStringList{"system.reg"} << QStringList{dialog} << false;
    // The read of the file fails with EIO from fault injection, and the error text and file name
    // appear in the second box.
    QTest::newRow("file that cannot be read")
        << "none"
        << "unreadable" << false << both << QStringList()
        << QStringList{"Morvaneutil.cfg", "Input/output error", dialog} << false;
    // Both routes fail because the prefix is a file; the second box reports the system's Not a
    // directory text.
    QTest::newRow("prefix that is a file")
        << "none"
        << "none" << true << both << QStringList{"which is not a folder"}
        << QStringList{"Not a directory", dialog} << false;
}

// A route that fails for whatever reason says why beneath its box and the search goes on, as
// for a missing key or file; the registry's box says what comes next.
void GameDirSearchTest::failedRouteGoesOnToTheNext() {
    QFETCH(QString, registry);
    QFETCH(QString, config);
    QFETCH(bool, prefixIsAFile);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, registryDetail);
    QFETCH(QStringList, configDetail);
    QFETCH(bool, found);
    test::GamePrefix prefix;
    // The damaged and garbage rows replace system.reg; the other rows keep what GamePrefix wrote.
    if (registry == "damaged")
        prefix.write("system.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Wow6432Node\\\\Fox");
    else if (registry == "garbage")
        prefix.write("system.reg", QByteArray("\x01\xff\x00WINE\n\"\x7f", 11));
    if (config == "file" || config == "unreadable")
        prefix.write(ConfigFile, "C:\\Games\\AvP\\\r\n");
    // No registry file: its route ends without reading one, so the fault meets the
    // configuration file.
    if (config == "unreadable")
        QVERIFY(QFile::remove(prefix.path("system.reg")));
    if (prefixIsAFile) {
        prefix.write("a-file", "not a prefix");
        // The search reads WINEPREFIX, so pointing it at a regular file makes the whole prefix
        // unusable.
        qputenv("WINEPREFIX", prefix.path("a-file").toLocal8Bit());
    }

    test::ScriptedMessages boxes;
    for (const QString& message : messages)
        boxes.expect(BoxKind::Plain, message.toStdString());
    RecordingView view;
    {
        // The first argument is 1 only in the unreadable row and 0 in the others, and the inner
        // block limits the fault object to the search call.
        platform::ScopedFault fault(config == "unreadable" ? 1 : 0, EIO, true);
        gamedir::searchGameDir(view);
    }
    QVERIFY(boxes.allAnswered());
    QCOMPARE(GameDirFound, found);
    QCOMPARE(view.asked, found ? 0 : 1);
    QCOMPARE(view.refreshed, found ? QStringList{"C:\\Games\\AvP\\avp_rifs"} : QStringList());
    // The first box is always the registry's, whatever the row.
    const QString first = str(boxes.shown().at(0).detail);
    for (const QString& part : registryDetail)
        QVERIFY2(first.contains(part), qPrintable(part + " not in: " + first));
    // The dialog is promised only where it comes.
    QVERIFY2(!first.contains("dialog"), qPrintable(first));
    // The second box exists only when the file route failed too.
    if (!found) {
        const QString second = str(boxes.shown().at(1).detail);
        for (const QString& part : configDetail)
            QVERIFY2(second.contains(part), qPrintable(part + " not in: " + second));
    }
}

// A prefix that is not there holds no key: the search goes on, and the boxes say where it
// looked and how to point Torvex at the game.
void GameDirSearchTest::missingPrefixIsSearchedOn() {
    test::GamePrefix prefix;
    // A path below the test prefix that is never created.
    const QString missing = prefix.path("no-such-prefix");
    qputenv("WINEPREFIX", missing.toLocal8Bit());
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, NoRegistry);
    boxes.expect(BoxKind::Plain, NoConfig);
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(boxes.allAnswered());
    QVERIFY(!GameDirFound);
    QCOMPARE(view.asked, 1);
    const QString registry = str(boxes.shown().at(0).detail);
    // The registry box names the missing prefix, says it does not exist and points at the --prefix
    // PATH option.
    for (const QString& part : {missing, QString("does not exist"), QString("--prefix PATH")})
        QVERIFY2(registry.contains(part), qPrintable(registry));
    const QString config = str(boxes.shown().at(1).detail);
    // Worked example: the file box gives the Windows name followed by the host path built from the
    // prefix, missing + "/dosdevices/c:/windows/Morvaneutil.cfg".
    QVERIFY2(config.contains("C:\\windows\\Morvaneutil.cfg (" + missing +
                             "/dosdevices/c:/windows/Morvaneutil.cfg)"),
             qPrintable(config));
}

// Started from the menu: no WINEPREFIX, the game in a Proton prefix of a Steam library. The
// prefix is found, remembered, and the search finds the game in it without a message.
void GameDirSearchTest::gamePrefixFoundWithoutWineprefix() {
    // A fresh home for this test; the guards restore the four variables changed below when the
    // test ends.
    QTemporaryDir home;
    test::EnvironmentGuard prefixGuard("WINEPREFIX");
    test::EnvironmentGuard homeGuard("HOME");
    test::EnvironmentGuard configGuard("XDG_CONFIG_HOME");
    test::EnvironmentGuard dataGuard("XDG_DATA_HOME");
    // With XDG_CONFIG_HOME and XDG_DATA_HOME unset, the XDG defaults below HOME apply, so
    // everything written lands inside the temporary home.
    qunsetenv("WINEPREFIX");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString pfx = home.filePath(".local/share/Steam/steamapps/compatdata/3730/pfx");
    // The folder is created as AvP_Rifs while the search reports avp_rifs, so the check below
    // compares canonical host paths rather than strings.
    QVERIFY(QDir().mkpath(pfx + "/drive_c/Games/AvP/AvP_Rifs"));
    test::put(pfx + "/drive_c/Games/AvP/AvP.exe", "MZ");
    QVERIFY(QDir().mkpath(pfx + "/dosdevices"));
    // The relative link makes drive C of this prefix resolve to its drive_c.
    QVERIFY(QFile::link("../drive_c", pfx + "/dosdevices/c:"));
    // A win64 registry holding the key in the 32-bit view, naming C:\Games\AvP.
    test::put(pfx + "/system.reg",
              "WINE REGISTRY Version 2\n\n#arch=win64\n\n[Software\\\\Wow6432Node\\\\Fox "
              "Interactive\\\\Aliens versus Predator] 1\n\"Path\"=\"C:\\\\Games\\\\AvP\"\n");
    QVERIFY(QDir().mkpath(home.filePath(".wine/drive_c"))); // a prefix without the game

    // An empty argument means no --prefix; the returned line describes the prefix chosen and how
    // it was found.
    const std::string line = gamedir::chooseGamePrefix({});
    QVERIFY2(str(line).contains(pfx + " (Steam library ~/.local/share/Steam, app 3730)"),
             line.c_str());
    // The chosen prefix is remembered in the config home as one line ending in LF.
    QCOMPARE(test::contentOf(home.filePath(".config/torvex/prefix")), pfx.toUtf8() + "\n");

    test::ScriptedMessages boxes; // no box at all
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(GameDirFound);
    QCOMPARE(view.refreshed, QStringList{"C:\\Games\\AvP\\avp_rifs"});
    // hostPath turns the Windows LevelDir into a host path inside the found prefix.
    QCOMPARE(QFileInfo(str(platform::hostPath(LevelDir))).canonicalFilePath(),
             QFileInfo(pfx + "/drive_c/Games/AvP/AvP_Rifs").canonicalFilePath());

    // --prefix overrides the remembered one, and is not remembered itself.
    const std::string given = gamedir::chooseGamePrefix(home.filePath(".wine").toStdString());
    // The returned line names the given folder and marks it as coming from --prefix.
    QVERIFY2(str(given).contains(home.filePath(".wine") + " (--prefix)"), given.c_str());
    QCOMPARE(str(platform::winePrefix()), home.filePath(".wine"));
    // The remembered prefix file still names the library prefix, not the one given.
    QCOMPARE(test::contentOf(home.filePath(".config/torvex/prefix")), pfx.toUtf8() + "\n");
}

void GameDirSearchTest::missingRegistryGoesOnToTheFile_data() {
    QTest::addColumn<bool>("prefixExists");
    QTest::addColumn<QByteArray>("config"); // null: no file
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("levelDir");
    // WINEPREFIX is pointed at a folder that does not exist, so even the row's file is not
    // reached.
    QTest::newRow("no prefix") << false << QByteArray() << QStringList{NoRegistry, NoConfig} << "";
    QTest::newRow("no system.reg, no file")
        << true << QByteArray() << QStringList{NoRegistry, NoConfig} << "";
    QTest::newRow("no system.reg, the file names the game")
        << true << QByteArray("C:\\Games\\AvP\\\r\n") << QStringList{NoRegistry}
        << "C:\\Games\\AvP\\avp_rifs";
}

// A key that cannot be opened for whatever reason sends the search on to the shared file and
// then to the user; only a damaged registry is an error.
void GameDirSearchTest::missingRegistryGoesOnToTheFile() {
    QFETCH(bool, prefixExists);
    QFETCH(QByteArray, config);
    QFETCH(QStringList, messages);
    QFETCH(QString, levelDir);

    test::GamePrefix prefix;
    // The registry file is removed in every row, so the key cannot be opened.
    QVERIFY(QFile::remove(prefix.path("system.reg")));
    if (!config.isNull())
        prefix.write(ConfigFile, config);
    // Only the no-prefix row moves WINEPREFIX away from the prefix the file was written into.
    if (!prefixExists)
        qputenv("WINEPREFIX", prefix.path("no-such-prefix").toLocal8Bit());
    test::ScriptedMessages boxes;
    for (const QString& message : messages)
        boxes.expect(BoxKind::Plain, message.toStdString());
    RecordingView view;
    gamedir::searchGameDir(view);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(str(LevelDir), levelDir);
    QCOMPARE(GameDirFound, !levelDir.isEmpty());
    QCOMPARE(view.refreshed, levelDir.isEmpty() ? QStringList() : QStringList{levelDir});
    QCOMPARE(view.asked, levelDir.isEmpty() ? 1 : 0);
}

// A file we read but do not own that is no plain file, or far too big, is refused by its name
// beneath its route's box at once: nothing blocks, nothing large is read, and the search goes on
// to the player.
void GameDirSearchTest::hostileFilesAreRefusedByName_data() {
    QTest::addColumn<QString>("file"); // below the prefix
    QTest::addColumn<QString>("kind");
    // Substring the box detail must contain besides the file's name.
    QTest::addColumn<QString>("reason");
    QTest::newRow("registry is a FIFO") << "system.reg"
                                        << "fifo"
                                        << "pipe, device or socket";
    QTest::newRow("registry is a folder") << "system.reg"
                                          << "folder"
                                          << "folder";
    QTest::newRow("registry links to /dev/zero") << "system.reg"
                                                 << "zero"
                                                 << "pipe, device or socket";
    // The registry is extended to 257 MiB, one MiB over the bound the detail names.
    QTest::newRow("registry over the size bound") << "system.reg"
                                                  << "sparse"
                                                  << "256 MiB";
    QTest::newRow("configuration file is a FIFO") << ConfigFile << "fifo"
                                                  << "pipe, device or socket";
    QTest::newRow("configuration file is a folder") << ConfigFile << "folder"
                                                    << "folder";
    QTest::newRow("configuration file links to /dev/zero") << ConfigFile << "zero"
                                                           << "pipe, device or socket";
    QTest::newRow("first line longer than any path") << ConfigFile << "long line"
                                                     << "32767";
}

void GameDirSearchTest::hostileFilesAreRefusedByName() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    test::GamePrefix prefix;
    const QString path = prefix.path(file);
    // Clears whatever GamePrefix put there, so mkfifo, link and mkdir below do not fail on an
    // existing file.
    QFile::remove(path);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == "folder") {
        prefix.mkdir(file);
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "sparse") {
        // The key is written first so the refusal comes from the size alone; the resize only
        // extends the same file.
        prefix.setGameKey("\"Path\"=\"C:\\\\Games\\\\AvP\"\n");
        QFile reg(path);
        QVERIFY(reg.open(QIODevice::ReadWrite));
        // Worked number: 257 << 20 is 269,484,032 bytes; QFile::resize fills the added space with
        // zeros.
        QVERIFY(reg.resize(qint64(257) << 20));
    } else {
        // The last kind, "long line".
        prefix.write(file, QByteArray(32768, 'x') + "\r\n");
    }
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, NoRegistry);
    boxes.expect(BoxKind::Plain, NoConfig);
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(boxes.allAnswered());
    QVERIFY(!GameDirFound);
    QCOMPARE(view.asked, 1);
    // A refused shared file shows in the second box and a refused registry in the first.
    const QString detail = str(boxes.shown().at(file == ConfigFile ? 1 : 0).detail);
    // The registry is named by its host path, the shared file by its Windows name.
    const QString name = file == ConfigFile ? "C:\\windows\\Morvaneutil.cfg" : path;
    QVERIFY2(detail.contains(name) && detail.contains(reason), qPrintable(detail));
    QVERIFY(view.refreshed.isEmpty());
}

// The prefix that ./run.sh makes when none is set: the search finds every level file in it.
void GameDirSearchTest::demoPrefixHoldsTheGame() {
    test::GamePrefix other; // restores WINEPREFIX afterwards
    QTemporaryDir dir;
    const QString prefix = dir.filePath("demo");
    // TORVEX_SOURCE_DIR is pasted onto the literal at compile time; the script takes the prefix to
    // make and the level files.
    const QString script = TORVEX_SOURCE_DIR "/tools/make-demo-prefix.sh";
    // QProcess::execute returns the script's exit code, which must be 0.
    QCOMPARE(QProcess::execute("sh", {script, prefix, TORVEX_LEVEL_FILES}), 0);
    qputenv("WINEPREFIX", prefix.toLocal8Bit());

    test::ScriptedMessages boxes;
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(GameDirFound);
    // The folder the script's key points at, as the search reports it with avp_rifs appended.
    const std::string levelDir =
        "C:\\Program Files (x86)\\Fox Interactive\\Aliens versus Predator\\avp_rifs";
    QCOMPARE(LevelDir, levelDir);
    QVERIFY(QFileInfo(QString::fromStdString(platform::hostPath(GameDir + "\\avp.exe"))).isFile());

    // Every level file the catalogue knows, one slot file per play mode and jockey.rif; the script
    // writes each with its own name as its content.
    std::vector<std::string> names{"jockey.rif"};
    for (int mode = 0; mode < LevelCatalogue::PlayModeCount; ++mode)
        names.push_back(LevelCatalogue::slotFile(mode));
    for (const auto& level : LevelCatalogue::levels())
        names.emplace_back(level.levelFile);
    for (const std::string& name : names) {
        QFile file(QString::fromStdString(platform::hostPath(levelDir + "\\" + name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), name.c_str());
        QCOMPARE(file.readAll(), QByteArray::fromStdString(name));
    }

    // Made once: a second run keeps what the user changed.
    QFile rif(QString::fromStdString(platform::hostPath(levelDir + "\\temple.rif")));
    // Overwrites temple.rif with new content before the script runs a second time on the same
    // prefix.
    QVERIFY(rif.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rif.write("changed");
    rif.close();
    QCOMPARE(QProcess::execute("sh", {script, prefix, TORVEX_LEVEL_FILES}), 0);
    QVERIFY(rif.open(QIODevice::ReadOnly));
    // The second run left the changed file alone.
    QCOMPARE(rif.readAll(), QByteArray("changed"));
}

// Started from the desktop menu (no WINEPREFIX) in a home laid out as each launcher leaves it:
// the prefix and the game are found through the real search, with no box, where a launcher's
// record names a folder that holds the game; a record left behind leads to the old boxes.
void GameDirSearchTest::todaysCopiesFromTheMenu_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("game");   // below the home; empty: not found
    QTest::addColumn<QString>("prefix"); // below the home
    // Substring that gameLocationDetails must contain once the game is found.
    QTest::addColumn<QString>("how");
    const QString steam = ".local/share/Steam/steamapps/";
    // The prefix has drive_c/windows but no registry key, so the game is found through the
    // library's manifest and folder.
    QTest::newRow("Steam, Proton prefix without the key")
        << "steam" << steam + "common/Aliens versus Predator Classic"
        << steam + "compatdata/3730/pfx"
        << "Steam library ~/.local/share/Steam, app 3730";
    // No prefix exists yet; the search still settles on .wine and finds the game through the
    // launcher's installed list.
    QTest::newRow("Heroic Flatpak, no prefix yet") << "heroic"
                                                   << "Games/Heroic/AvP"
                                                   << ".wine"
                                                   << "Heroic (Flatpak) game 1207658951";
    // The manifest stays behind but the game folder is missing, so both old boxes follow.
    QTest::newRow("Steam copy moved away") << "moved"
                                           << ""
                                           << ".wine"
                                           << "";
    // A prefix whose key names a copy, plus a kept choice naming the library copy; the choice
    // wins.
    QTest::newRow("two copies: the player's choice wins over the key")
        << "two" << steam + "common/Aliens versus Predator Classic"
        << ".wine"
        << "the folder chosen in the dialog";
}

void GameDirSearchTest::todaysCopiesFromTheMenu() {
    QFETCH(QString, layout);
    QFETCH(QString, game);
    QFETCH(QString, prefix);
    QFETCH(QString, how);
    test::GamePrefix holder;
    qunsetenv("WINEPREFIX");
    // Every path of the simulated home lies below home/ in the holder's directory.
    const auto home = [&](const QString& relative) { return "home/" + relative; };
    const QString steam = ".local/share/Steam/steamapps/";
    const QString steamGame = steam + "common/Aliens versus Predator Classic";
    // Each of these layouts has the library manifest and a prefix below compatdata; only "moved"
    // lacks the game folder.
    if (layout == "steam" || layout == "moved" || layout == "two") {
        holder.write(home(steam + "appmanifest_3730.acf"),
                     "\"AppState\"\n{\n\t\"appid\"\t\"3730\"\n\t\"installdir\"\t"
                     "\"Aliens versus Predator Classic\"\n}\n");
        if (layout != "moved")
            holder.game(home(steamGame), "bin/AvP_Classic.exe");
        holder.mkdir(home(steam + "compatdata/3730/pfx/drive_c/windows"));
        holder.mkdir(home(steam + "compatdata/3730/pfx/dosdevices"));
        // Drive Z of that prefix links to the host root, so host paths of the library are
        // reachable from it.
        QVERIFY(QFile::link("/", holder.path(home(steam + "compatdata/3730/pfx/dosdevices/z:"))));
    }
    if (layout == "heroic") {
        // The installed list names the game by appName with an absolute host path as install_path.
        holder.write(home(".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/"
                          "installed.json"),
                     "{\"installed\":[{\"appName\":\"1207658951\",\"install_path\":\"" +
                         holder.path(home("Games/Heroic/AvP")).toUtf8() + "\"}]}");
        holder.game(home("Games/Heroic/AvP"), "AvP_Classic.exe");
    }
    if (layout == "two") {
        holder.mkdir(home(".wine/drive_c/windows"));
        holder.mkdir(home(".wine/dosdevices"));
        QVERIFY(QFile::link("../drive_c", holder.path(home(".wine/dosdevices/c:"))));
        holder.game(home(".wine/drive_c/Games/AvP"));
        // The key in .wine names C:\Games\AvP, which holds a game copy too.
        holder.write(home(".wine/system.reg"),
                     "WINE REGISTRY Version 2\n\n#arch=win64\n\n[Software\\\\Wow6432Node\\\\Fox "
                     "Interactive\\\\Aliens versus Predator] 1\n\"Path\"=\"C:\\\\Games\\\\AvP\"\n");
        // The kept file names the library copy by its host path with a trailing slash and .wine as
        // its owner.
        holder.write("config/torvex/gamedir.cfg", holder.path(home(steamGame)).toUtf8() + "/\r\n" +
                                                      holder.path(home(".wine")).toUtf8() + "\r\n");
    }

    const std::string line = gamedir::chooseGamePrefix({});
    // The prefix chosen from the home layout must be exactly the row's; the heroic row expects
    // .wine although none is made.
    QCOMPARE(str(platform::winePrefix()), holder.path(home(prefix)));
    test::ScriptedMessages boxes;
    if (game.isEmpty()) {
        boxes.expect(BoxKind::Plain, NoRegistry);
        boxes.expect(BoxKind::Plain, NoConfig);
    }
    RecordingView view;
    gamedir::searchGameDir(view);
    QVERIFY(boxes.allAnswered());
    QCOMPARE(GameDirFound, !game.isEmpty());
    // The not-found row stops here; no level folder exists to compare.
    if (game.isEmpty())
        return;
    QCOMPARE(QFileInfo(str(platform::hostPath(LevelDir))).canonicalFilePath(),
             QFileInfo(holder.path(home(game + "/avp_rifs"))).canonicalFilePath());
    QCOMPARE(view.refreshed, QStringList{str(LevelDir)});
    QVERIFY2(str(gamedir::gameLocationDetails()).contains(how),
             gamedir::gameLocationDetails().c_str());
}

// OK in the dialog replaces line 1 of the shared file and keeps every other byte.
void GameDirSearchTest::sharedFileKeepsItsOtherLines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file") << QByteArray() << QByteArray("C:\\New\\\r\n");
    QTest::newRow("one line") << QByteArray("C:\\Old\\\r\n") << QByteArray("C:\\New\\\r\n");
    QTest::newRow("other programs' lines, CR LF")
        << QByteArray("C:\\Old\\\r\nlang=en\r\n\r\nx\ty \r\n")
        << QByteArray("C:\\New\\\r\nlang=en\r\n\r\nx\ty \r\n");
    QTest::newRow("LF lines, no end")
        << QByteArray("C:\\Old\\\nmore\nlast") << QByteArray("C:\\New\\\r\nmore\nlast");
    QTest::newRow("CR lines") << QByteArray("C:\\Old\\\rmore\r")
                              << QByteArray("C:\\New\\\r\nmore\r");
}

void GameDirSearchTest::sharedFileKeepsItsOtherLines() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    test::GamePrefix prefix;
    // No search runs in this test, so the Windows name the search would set is set by hand.
    ConfigFileName = "C:\\windows\\Morvaneutil.cfg";
    if (!before.isNull())
        prefix.write(ConfigFile, before);
    // Worked example: with "C:\Old\\\r\nlang=en..." the result starts "C:\New\\\r\n" and the rest
    // is copied unchanged.
    gamedir::writeSharedConfigFile("C:\\New\\");
    QCOMPARE(prefix.read(ConfigFile), after);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(GameDirSearchTest)
#include "tst_gamedirsearch.moc"
