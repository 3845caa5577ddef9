// Finding the game's prefix without WINEPREFIX: a home folder laid out as Wine, Steam (native,
// Flatpak, a second library), Lutris and Bottles leave it, and the order the places are tried.

#include "TestFiles.h"
#include "platform/GameCopies.h"
#include "platform/LauncherFiles.h"
#include "platform/PrefixSearch.h"
#include "platform/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace torvex::platform;
using namespace torvex::test;

namespace {

// prefix() writes this key under Wow6432Node, yet the "the game's key" row expects it found.
// prefixHoldsGame therefore also looks in that view of the registry.
const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";
// A program path. prefix() writes the game's folder on the first line of this file, ended by CR
// LF.
const char* const SharedConfigFile = "C:\\windows\\Morvaneutil.cfg";
// The opening lines of a Wine registry file. Key names in the sections below are written with
// doubled backslashes, as Wine stores them.
const char* const Header = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                           "#arch=win64\n\n";

// A home folder in a temporary directory, and prefixes made in it.
class Home {
public:
    // QVERIFY here records a failure and returns from the constructor only.
    Home() { QVERIFY(m_dir.isValid()); }

    // An absolute path is returned unchanged, so the same helpers can fill a Steam library outside
    // the home folder.
    QString path(const QString& relative = {}) const {
        if (QDir::isAbsolutePath(relative)) // a library outside the home folder
            return relative;
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    std::string home() const { return m_dir.path().toStdString(); }

    // What a prefix holds: nothing but drive_c, a registry without the game, the game's key,
    // or a shared configuration file naming a folder (which exists when `folderExists`).
    // A key whose folder holds no game is one left behind by a moved copy.
    enum class Game { None, Key, StaleKey, ConfigFile, ConfigFileToNowhere };

    // Builds drive_c/windows, dosdevices with a relative c: link, and system.reg unless `registry`
    // is false. Calling it again on an existing prefix rewrites system.reg. choiceOrder and
    // keylessSteamCopyChoosesItsPrefix rely on this to give ~/.wine the game later.
    void prefix(const QString& relative, Game game = Game::None, bool registry = true) {
        QDir root(path());
        QVERIFY(root.mkpath(relative + "/drive_c/windows"));
        QVERIFY(root.mkpath(relative + "/dosdevices"));
        QFile::link("../drive_c", path(relative + "/dosdevices/c:"));
        QByteArray reg = Header;
        // Wine's own key is always written, so "without the game" means a well-formed registry
        // that lacks only the game's key.
        reg += "[Software\\\\Wine] 1\n\"Version\"=\"wine-8\"\n\n";
        if (game == Game::Key || game == Game::StaleKey)
            reg += "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1\n"
                   "\"Path\"=\"C:\\\\Games\\\\AvP\"\n";
        // Only Key makes the folder the key names. StaleKey leaves it missing, which is the
        // moved-copy case.
        if (game == Game::Key)
            gameFolder(relative + "/drive_c/Games/AvP");
        if (registry)
            put(path(relative + "/system.reg"), reg);
        if (game == Game::ConfigFile || game == Game::ConfigFileToNowhere) {
            // The folder is written DOS style, with a trailing backslash and CR LF.
            // ConfigFileToNowhere leaves the folder it names unmade.
            put(path(relative + "/drive_c/windows/Morvaneutil.cfg"), "C:\\Games\\AvP\\\r\n");
            if (game == Game::ConfigFile)
                QVERIFY(root.mkpath(relative + "/drive_c/Games/AvP"));
        }
    }

    // avp_rifs and the game's program (Steam's copy keeps it in bin).
    void gameFolder(const QString& relative, const QString& program = "AvP.exe") {
        // avp_rifs, plus a program file beginning "MZ", the signature of a DOS/Windows executable.
        // `program` may hold a subfolder such as bin/, since file() makes the parent folders.
        QVERIFY(QDir(path()).mkpath(relative + "/avp_rifs"));
        file(relative + "/" + program, "MZ");
    }

    void file(const QString& relative, const QByteArray& content) {
        // Makes the file's parent folders first, so callers may name files deep in folders that do
        // not yet exist.
        QVERIFY(QDir(path()).mkpath(QFileInfo(path(relative)).path()));
        put(path(relative), content);
    }

    // Runs prefixCandidates with its second and third arguments empty, and turns each result into
    // a home-relative path for comparison.
    std::vector<std::string> candidates() const {
        std::vector<std::string> found;
        for (const PrefixCandidate& candidate : prefixCandidates(home(), {}, {}))
            found.push_back(relative(candidate.path));
        return found;
    }

    // Strips "<home>/" when present. For example, with home /tmp/h, "/tmp/h/.wine" becomes
    // ".wine", while a second library under another temporary folder stays absolute. An empty path
    // also comes back unchanged.
    std::string relative(const std::string& absolute) const {
        const std::string root = home() + "/";
        return absolute.compare(0, root.size(), root) == 0 ? absolute.substr(root.size())
                                                           : absolute;
    }

    // Empty strings stand for "not given". The lambda is the test choosePrefix applies to each
    // prefix it tries.
    PrefixChoice choose(const std::string& commandLine = {}, const std::string& environment = {}) {
        PrefixSettings settings;
        settings.commandLine = commandLine;
        settings.environment = environment;
        settings.home = home();
        return choosePrefix(settings, [](const std::string& prefix) {
            return prefixHoldsGame(prefix, GameKey, SharedConfigFile);
        });
    }

private:
    QTemporaryDir m_dir;
};

// Writes the current layout: one block per library, numbered from 0, each with a path, an empty
// label and an apps list holding app 3730.
QByteArray libraryFolders(const QStringList& libraries) {
    QByteArray vdf = "\"libraryfolders\"\n{\n";
    for (int i = 0; i < libraries.size(); ++i)
        vdf += "\t\"" + QByteArray::number(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" +
               libraries[i].toUtf8() +
               "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"3730\"\t\t\"1\"\n"
               "\t\t}\n\t}\n";
    return vdf + "}\n";
}

using Names = std::vector<std::string>;

// The manifest also holds an "installdir" nested in UserConfig. The "app manifest" row expects
// only the top-level value, so the nested one must be ignored.
QByteArray appManifest(const QByteArray& installDir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"3730\"\n\t\"name\"\t\t\"Aliens versus Predator "
           "Classic 2000\"\n\t\"installdir\"\t\t\"" +
           installDir + "\"\n\t\"UserConfig\"\n\t{\n\t\t\"installdir\"\t\"elsewhere\"\n\t}\n}\n";
}

// One Windows entry of Heroic's installed-games list, giving the app name and the install path.
QByteArray heroicInstalled(const QString& appName, const QString& installPath) {
    return "{\n  \"installed\": [\n    {\n      \"platform\": \"windows\",\n      \"executable\": "
           "\"bin/AvP_Classic.exe\",\n      \"install_path\": \"" +
           installPath.toUtf8() +
           "\",\n      \"install_size\": \"500 MiB\",\n      \"is_dlc\": false,\n      "
           "\"version\": \"2.0\",\n      \"appName\": \"" +
           appName.toUtf8() + "\",\n      \"installedWithDLCs\": false\n    }\n  ]\n}\n";
}

// A per-game configuration keyed by the app name. Its winePrefix is what heroicWinePrefix returns.
QByteArray heroicGameConfig(const QString& appName, const QString& prefix) {
    return "{\n  \"" + appName.toUtf8() +
           "\": {\n    \"autoInstallDxvk\": true,\n    \"wineVersion\": {\"bin\": "
           "\"/usr/bin/wine\", "
           "\"name\": \"Wine Default\"},\n    \"winePrefix\": \"" +
           prefix.toUtf8() + "\"\n  }\n}\n";
}

} // namespace

class PrefixSearchTest : public QObject {
    Q_OBJECT
private slots:
    void libraryFoldersOfBothLayouts_data();
    void libraryFoldersOfBothLayouts();
    void candidatesInTheirOrder();
    void oneSteamReachedTwiceIsListedOnce();
    void symbolicLinkLoopsAndOddFilesAreSkipped();
    void unreadableFolderIsSkipped();
    void whatQualifies_data();
    void whatQualifies();
    void registryThatIsNotAFileDoesNotBlock();
    void choiceOrder();
    void rememberedPrefixRoundTrip();
    void nothingFoundFallsBackToHomeWine();
    void launcherRecords_data();
    void launcherRecords();
    void hostileLauncherFilesAreBounded_data();
    void hostileLauncherFilesAreBounded();
    void launcherCopies_data();
    void launcherCopies();
    void keylessSteamCopyChoosesItsPrefix();
    void longListsAreBounded();
};

// Rows cover several cases. In the old layout, numbered keys hold paths directly and other keys
// are ignored. Bare words, comments and escaped quotes are accepted, and a "path" inside an apps
// block is not a library. Empty and relative paths are dropped. A cut-off string still yields what
// was read. Binary junk yields nothing without failing.
void PrefixSearchTest::libraryFoldersOfBothLayouts_data() {
    QTest::addColumn<QByteArray>("vdf");
    QTest::addColumn<QStringList>("libraries");
    QTest::newRow("current layout")
        << libraryFolders({"/home/ann/.local/share/Steam", "/mnt/games/SteamLibrary"})
        << QStringList{"/home/ann/.local/share/Steam", "/mnt/games/SteamLibrary"};
    QTest::newRow("old layout, numbered entries")
        << QByteArray("\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                      "\t\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/mnt/games/Steam Two\"\n}\n")
        << QStringList{"/mnt/games/Steam Two"};
    QTest::newRow("escapes, comments, bare words")
        << QByteArray("// written by hand\nlibraryfolders { \"0\" { path \"/a \\\"b\\\"\" "
                      "\"apps\" { \"path\" \"/not/a/library\" } } }")
        << QStringList{"/a \"b\""};
    QTest::newRow("relative and empty paths are not libraries")
        << libraryFolders({"", "relative/lib", "/ok"}) << QStringList{"/ok"};
    QTest::newRow("cut off mid-way")
        << QByteArray("\"libraryfolders\" { \"0\" { \"path\" \"/x") << QStringList{"/x"};
    QTest::newRow("not a vdf at all") << QByteArray("\x7f"
                                                    "ELF\x01\x02{{{}}}}}\"")
                                      << QStringList{};
}

void PrefixSearchTest::libraryFoldersOfBothLayouts() {
    QFETCH(QByteArray, vdf);
    QFETCH(QStringList, libraries);
    Names expected;
    for (const QString& library : libraries)
        expected.push_back(library.toStdString());
    // The view is built from the data and size, so it covers exactly the row's bytes.
    QCOMPARE(steamLibraryFolders(std::string_view(vdf.constData(), std::size_t(vdf.size()))),
             expected);
}

// The prefix in the second library holds only drive_c and is still listed, so drive_c alone makes
// a folder a candidate. compatdata/0 has no pfx and is not listed. elsewhere/lutris-avp is reached
// only through the Lutris yml.
void PrefixSearchTest::candidatesInTheirOrder() {
    Home home;
    QTemporaryDir secondDisk; // a library outside the home folder, named by libraryfolders.vdf
    const QString second = secondDisk.path() + "/SteamLibrary";
    home.prefix("Bottles/unused"); // not where Bottles keeps bottles: not a candidate
    home.prefix(".local/share/bottles/bottles/Games");
    home.prefix(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat");
    home.prefix("Games/aliens-versus-predator");
    home.prefix("elsewhere/lutris-avp");
    home.file(".config/lutris/games/aliens-versus-predator-1.yml",
              "game:\n  exe: /x/avp.exe\n  prefix: " + home.path("elsewhere/lutris-avp").toUtf8() +
                  "\nsystem: {}\n");
    home.prefix(
        ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3730/pfx");
    home.prefix(".local/share/Steam/steamapps/compatdata/22350/pfx");
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx");
    QVERIFY(QDir().mkpath(home.path(".local/share/Steam/steamapps/compatdata/0/no-pfx-here")));
    home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
              libraryFolders({home.path(".local/share/Steam"), second}));
    QVERIFY(QDir().mkpath(second + "/steamapps/compatdata/3730/pfx/drive_c"));
    home.prefix(".wine");

    // The order searched: ~/.wine first. Then native Steam, with app 3730 ahead of 22350, then the
    // second library it names, then Flatpak Steam. Then Lutris games, then ~/Games, then Bottles,
    // native before Flatpak.
    const Names expected{
        ".wine",
        ".local/share/Steam/steamapps/compatdata/3730/pfx",
        ".local/share/Steam/steamapps/compatdata/22350/pfx",
        (second + "/steamapps/compatdata/3730/pfx").toStdString(),
        ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3730/pfx",
        "elsewhere/lutris-avp",
        "Games/aliens-versus-predator",
        ".local/share/bottles/bottles/Games",
        ".var/app/com.usebottles.bottles/data/bottles/bottles/Flat",
    };
    QCOMPARE(home.candidates(), expected);

    // Where each came from, as the messages name it.
    const auto found = prefixCandidates(home.home(), {}, {});
    // The home folder is shown as ~. A library outside it is shown in full. A Lutris game is named
    // by its yml file's base name.
    QCOMPARE(found.at(0).where, std::string("~/.wine"));
    QCOMPARE(found.at(1).where, std::string("Steam library ~/.local/share/Steam, app 3730"));
    QCOMPARE(found.at(3).where, "Steam library " + second.toStdString() + ", app 3730");
    QCOMPARE(found.at(5).where, std::string("Lutris game aliens-versus-predator-1"));

    // $XDG_DATA_HOME moves Bottles' and Lutris's own folders.
    home.prefix("data/bottles/bottles/Moved");
    // The moved Bottles folder comes just before the Flatpak bottles, which stay last.
    const auto moved = prefixCandidates(home.home(), home.path("data").toStdString(), {});
    QCOMPARE(home.relative(moved.back().path),
             std::string(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat"));
    QCOMPARE(home.relative(moved.at(moved.size() - 2).path),
             std::string("data/bottles/bottles/Moved"));
}

// .steam/steam links to .local/share/Steam, and the list names the library by both paths, one with
// a trailing slash. The single result shows that libraries are compared after links and trailing
// slashes are resolved.
void PrefixSearchTest::oneSteamReachedTwiceIsListedOnce() {
    Home home;
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx");
    QVERIFY(QDir().mkpath(home.path(".steam")));
    QVERIFY(QFile::link(home.path(".local/share/Steam"), home.path(".steam/steam")));
    // The library lists itself, through the other name too.
    home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
              libraryFolders({home.path(".steam/steam"), home.path(".local/share/Steam/")}));
    QCOMPARE(home.candidates(), Names{".local/share/Steam/steamapps/compatdata/3730/pfx"});
}

void PrefixSearchTest::symbolicLinkLoopsAndOddFilesAreSkipped() {
    Home home;
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx");
    const QString compat = home.path(".local/share/Steam/steamapps/compatdata");
    // Loops of every kind: a link to itself, two links pointing at each other, and a link inside
    // the prefix back up to compatdata.
    QVERIFY(QFile::link(compat + "/loop", compat + "/loop")); // a link to itself
    QVERIFY(QFile::link(compat + "/a", compat + "/b"));       // two links in a ring
    QVERIFY(QFile::link(compat + "/b", compat + "/a"));
    QVERIFY(QFile::link(compat, compat + "/3730/pfx/drive_c/up")); // a loop inside a prefix
    QVERIFY(QFile::link(home.path("ring"), home.path("ring")));
    // config/libraryfolders.vdf is read too, and the only library it names is a looping link.
    home.file(".local/share/Steam/config/libraryfolders.vdf", libraryFolders({home.path("ring")}));
    // A FIFO where the list of libraries belongs must not block the search.
    QVERIFY(::mkfifo(QFile::encodeName(home.path(".local/share/Steam/steamapps/libraryfolders.vdf"))
                         .constData(),
                     0600) == 0);
    // Lutris's game folder is a file, and a game file is a FIFO.
    home.file("Games", "not a folder");
    QVERIFY(QDir().mkpath(home.path(".config/lutris/games")));
    QVERIFY(::mkfifo(QFile::encodeName(home.path(".config/lutris/games/x.yml")).constData(),
                     0600) == 0);
    // Returning at all shows nothing blocked, and only the real prefix survives.
    QCOMPARE(home.candidates(), Names{".local/share/Steam/steamapps/compatdata/3730/pfx"});
}

// Run as root (as CI does) a folder's mode does not keep anyone out, so the search then runs in
// a child process that has given up root.
void PrefixSearchTest::unreadableFolderIsSkipped() {
    Home home;
    home.prefix(".wine");
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx");
    home.prefix("Games/avp");
    // The home is opened to others so the child can enter it. Mode 0 on steamapps hides
    // compatdata.
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(home.path(".local/share/Steam/steamapps")).constData(), 0) ==
            0);
    // The temporary folder's parents must let the other user in.
    QVERIFY(QFileInfo(QFileInfo(home.path()).path()).permission(QFile::ExeOther));

    // The child writes its results here, because a QVERIFY in the child could not report to this
    // process.
    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        // Group is set before user, since a process that has given up root can no longer change
        // its group. Exit code 3 marks a failure to drop root, and 4 a short write.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        // Results go one per line. _exit keeps the child from running the parent's exit handlers
        // and Qt's test teardown.
        std::string found;
        for (const PrefixCandidate& candidate : prefixCandidates(home.home(), {}, {}))
            found += home.relative(candidate.path) + "\n";
        const bool written =
            ::write(channel[1], found.data(), found.size()) == ssize_t(found.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    QByteArray output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(home.path(".local/share/Steam/steamapps")).constData(), 0755);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Steam's prefix is missing because steamapps could not be read. The search went on and kept
    // its order.
    QCOMPARE(output, QByteArray(".wine\nGames/avp\n"));
}

void PrefixSearchTest::whatQualifies_data() {
    // The Game value goes through an int column. `problem` is a part expected in the check's
    // message, and empty means no message.
    QTest::addColumn<int>("game");
    QTest::addColumn<bool>("registry");
    QTest::addColumn<bool>("qualifies");
    QTest::addColumn<QString>("problem");
    QTest::newRow("the game's key") << int(Home::Game::Key) << true << true << "";
    QTest::newRow("the game's key naming a folder without the game")
        << int(Home::Game::StaleKey) << true << false
        << "names \"C:\\Games\\AvP\", which does not hold the game";
    QTest::newRow("a registry without it") << int(Home::Game::None) << true << false << "";
    QTest::newRow("configuration file naming a folder that exists")
        << int(Home::Game::ConfigFile) << true << true << "";
    QTest::newRow("configuration file naming a folder that does not")
        << int(Home::Game::ConfigFileToNowhere) << true << false << "";
    QTest::newRow("no system.reg, configuration file")
        << int(Home::Game::ConfigFile) << false << true << "";
    QTest::newRow("no system.reg, nothing else") << int(Home::Game::None) << false << false << "";
}

void PrefixSearchTest::whatQualifies() {
    QFETCH(int, game);
    QFETCH(bool, registry);
    QFETCH(bool, qualifies);
    QFETCH(QString, problem);
    Home home;
    // Each row gets its own home, with a prefix named "pfx" made as the row says.
    home.prefix("pfx", Home::Game(game), registry);
    const GameCheck check =
        prefixHoldsGame(home.path("pfx").toStdString(), GameKey, SharedConfigFile);
    QCOMPARE(check.holdsGame, qualifies);
    const std::string& said = check.problem;
    if (problem.isEmpty())
        QCOMPARE(said, std::string());
    else
        QVERIFY2(QString::fromStdString(said).contains(problem), said.c_str());
}

// system.reg is a FIFO. The check must not wait on it. The configuration file still proves the
// game, and the message names the registry path.
void PrefixSearchTest::registryThatIsNotAFileDoesNotBlock() {
    Home home;
    home.prefix("pfx", Home::Game::ConfigFile, false);
    const QString registry = home.path("pfx/system.reg");
    QVERIFY(::mkfifo(QFile::encodeName(registry).constData(), 0600) == 0);
    const GameCheck check =
        prefixHoldsGame(home.path("pfx").toStdString(), GameKey, SharedConfigFile);
    QVERIFY(check.holdsGame);
    const std::string& problem = check.problem;
    QVERIFY2(QString::fromStdString(problem).contains(registry), problem.c_str());
}

// ~/.wine and native Steam's prefix lack the game. The second library's prefix has the key, naming
// C:\AvP, which holds AvP_Classic.exe rather than AvP.exe. So either program name is accepted.
void PrefixSearchTest::choiceOrder() {
    Home home;
    home.prefix(".wine", Home::Game::None);
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx", Home::Game::None);
    QTemporaryDir secondDisk;
    const QString second = secondDisk.path() + "/SteamLibrary";
    home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
              libraryFolders({home.path(".local/share/Steam"), second}));
    QVERIFY(QDir().mkpath(second + "/steamapps/compatdata/3730/pfx/drive_c/windows"));
    QVERIFY(QDir().mkpath(second + "/steamapps/compatdata/3730/pfx/dosdevices"));
    QVERIFY(QFile::link("../drive_c", second + "/steamapps/compatdata/3730/pfx/dosdevices/c:"));
    put(second + "/steamapps/compatdata/3730/pfx/system.reg",
        QByteArray(Header) + "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus "
                             "Predator] 1\n\"Path\"=\"C:\\\\AvP\"\n");
    home.gameFolder(second + "/steamapps/compatdata/3730/pfx/drive_c/AvP", "AvP_Classic.exe");
    const std::string inSecond = (second + "/steamapps/compatdata/3730/pfx").toStdString();

    // The second library holds it: found there, to be remembered.
    PrefixChoice choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Found);
    QCOMPARE(choice.path, inSecond);
    QVERIFY(choice.shouldRemember);
    // Three prefixes were tried, the last of them the one found.
    QCOMPARE(choice.looked.size(), std::size_t(3));

    // --prefix wins over everything, WINEPREFIX over the search; neither is remembered.
    choice = home.choose("/given", "/environment");
    QCOMPARE(choice.from, PrefixChoice::From::CommandLine);
    QCOMPARE(choice.path, std::string("/given"));
    QVERIFY(!choice.shouldRemember);
    // An empty command line lets WINEPREFIX through.
    choice = home.choose({}, "/environment");
    QCOMPARE(choice.from, PrefixChoice::From::Environment);
    QCOMPARE(choice.path, std::string("/environment"));
    QVERIFY(!choice.shouldRemember);

    // Remembered: tried first, even though ~/.wine now holds the game too.
    rememberPrefix(rememberedPrefixFile(home.home(), {}), inSecond);
    home.prefix(".wine", Home::Game::Key);
    choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Remembered);
    QCOMPARE(choice.path, inSecond);
    QVERIFY(!choice.shouldRemember);

    // A remembered prefix that no longer holds the game gives way to the search.
    QVERIFY(QFile::remove(second + "/steamapps/compatdata/3730/pfx/system.reg"));
    choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Found);
    QCOMPARE(home.relative(choice.path), std::string(".wine"));
    QCOMPARE(choice.where, std::string("~/.wine"));
    QVERIFY(choice.shouldRemember);

    // A damaged registry does not stop the search; it is named.
    put(home.path(".wine/system.reg"), "WINE REGISTRY Version 2\n\n[Software\\\\Wow");
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx", Home::Game::ConfigFile);
    choice = home.choose();
    QCOMPARE(home.relative(choice.path),
             std::string(".local/share/Steam/steamapps/compatdata/3730/pfx"));
    QCOMPARE(choice.problems.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(choice.problems[0]).contains(home.path(".wine/system.reg")),
             choice.problems[0].c_str());
}

void PrefixSearchTest::rememberedPrefixRoundTrip() {
    Home home;
    // $XDG_CONFIG_HOME when it is absolute, else ~/.config.
    QCOMPARE(rememberedPrefixFile(home.home(), {}), home.home() + "/.config/torvex/prefix");
    QCOMPARE(rememberedPrefixFile(home.home(), "relative"), home.home() + "/.config/torvex/prefix");
    QCOMPARE(rememberedPrefixFile(home.home(), home.home() + "/cfg/"),
             home.home() + "/cfg/torvex/prefix");

    const std::string file = rememberedPrefixFile(home.home(), {});
    QCOMPARE(readRememberedPrefix(file), std::string()); // none yet
    rememberPrefix(file, "/games/pfx with space");       // makes ~/.config/torvex
    QCOMPARE(readRememberedPrefix(file), std::string("/games/pfx with space"));
    // Only "prefix" is left in the folder, so the writes leave no other files behind.
    QCOMPARE(QDir(home.path(".config/torvex"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"prefix"});
    rememberPrefix(file, "/other");
    QCOMPARE(readRememberedPrefix(file), std::string("/other"));

    // Whatever else is found there is not taken for a prefix.
    for (const QByteArray& content : {QByteArray("relative/pfx\n"), QByteArray(""),
                                      QByteArray("\n/second/line\n"), QByteArray(2 << 20, '/')}) {
        put(QString::fromStdString(file), content);
        QCOMPARE(readRememberedPrefix(file), std::string());
    }
}

void PrefixSearchTest::nothingFoundFallsBackToHomeWine() {
    Home home;
    home.prefix("Games/other-game");
    // The only prefix lacks the game. The default is ~/.wine even though it does not exist, and
    // looked lists the one prefix tried, with the home shown as ~.
    const PrefixChoice choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Default);
    QCOMPARE(choice.path, home.home() + "/.wine");
    QCOMPARE(choice.looked, Names{"~/Games/other-game"});
    QVERIFY(!choice.shouldRemember);

    // The report tells where it looked and how to point Torvex at the game.
    useWinePrefix(choice);
    const QString report = QString::fromStdString(winePrefixReport());
    setWinePrefix({});
    for (const QString& part :
         {home.path(".wine") + " (the default", QString("does not exist"),
          QString("~/Games/other-game"), QString("--prefix PATH"), QString("WINEPREFIX")})
        QVERIFY2(report.contains(part), qPrintable(report));
}

// What the readers take from Steam's and Heroic's files, and what they pass over.
void PrefixSearchTest::launcherRecords_data() {
    QTest::addColumn<QString>("kind"); // "acf", "installed", "config"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("app manifest") << "acf" << appManifest("Aliens versus Predator Classic")
                                  << QStringList{"Aliens versus Predator Classic"};
    QTest::newRow("app manifest leading out of common")
        << "acf" << appManifest("..\\\\..\\\\etc") << QStringList{};
    QTest::newRow("app manifest without installdir")
        << "acf" << QByteArray("\"AppState\" { \"appid\" \"3730\" }") << QStringList{};
    QTest::newRow("Heroic's installed games")
        << "installed" << heroicInstalled("1207658951", "/home/ann/Games/Heroic/AvP Classic")
        << QStringList{"1207658951", "/home/ann/Games/Heroic/AvP Classic"};
    QTest::newRow("Heroic's escapes")
        << "installed"
        << QByteArray("{\"installed\":[{\"appName\":\"a\\u0062\",\"install_path\":"
                      "\"\\/games\\/\\u00e9t\\u00e9\"},{\"appName\":\"no path\"}]}")
        << QStringList{"ab", "/games/\u00e9t\u00e9"};
    QTest::newRow("Heroic's game configuration")
        << "config" << heroicGameConfig("1207658951", "/home/ann/Games/Heroic/Prefixes/default/AvP")
        << QStringList{"/home/ann/Games/Heroic/Prefixes/default/AvP"};
    QTest::newRow("cut off JSON") << "installed"
                                  << QByteArray("{\"installed\":[{\"appName\":\"x\",\"install_")
                                  << QStringList{};
}

void PrefixSearchTest::launcherRecords() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, found);
    const std::string_view view(text.constData(), std::size_t(text.size()));
    QStringList got;
    // A manifest gives at most one folder. The installed list gives an app name and a path for
    // each game.
    if (kind == "acf") {
        if (const auto folder = steamInstallDir(view))
            got << QString::fromStdString(*folder);
    } else if (kind == "installed") {
        for (const HeroicGame& game : heroicInstalledGames(view))
            got << QString::fromStdString(game.appName) << QString::fromStdString(game.installPath);
    } else if (const auto prefix = heroicWinePrefix(view)) {
        got << QString::fromStdString(*prefix);
    }
    QCOMPARE(got, found);
}

// Nesting and token counts past any real file end the reading at once: a megabyte of braces
// costs one pass, and what lies behind them is not read.
void PrefixSearchTest::hostileLauncherFilesAreBounded_data() {
    QTest::addColumn<QByteArray>("vdf");
    QTest::addColumn<QByteArray>("json");
    const QByteArray path = "\"path\" \"/deep\"";
    const QByteArray member = "\"winePrefix\": \"/deep\"";
    QTest::newRow("a megabyte of open braces")
        << QByteArray(1 << 20, '{') + path << QByteArray(1 << 20, '{') + member;
    QTest::newRow("nested past the depth bound")
        << QByteArray(MaxLauncherDepth + 1, '{') + path
        << "{" + QByteArray(MaxLauncherDepth, '[') + "{" + member;
    QTest::newRow("more tokens than the bound")
        << "\"libraryfolders\" {\"0\" {" + QByteArray("\"k\" \"v\" ").repeated(MaxLauncherTokens) +
               path + "}}"
        << "{" + QByteArray("\"k\": 1, ").repeated(MaxLauncherTokens) + member + "}";
}

void PrefixSearchTest::hostileLauncherFilesAreBounded() {
    QFETCH(QByteArray, vdf);
    QFETCH(QByteArray, json);
    QElapsedTimer clock;
    clock.start();
    // Both readers return nothing, though /deep lies behind the bound. The time check shows the
    // megabyte is not scanned over and over.
    QCOMPARE(steamLibraryFolders(std::string_view(vdf.constData(), std::size_t(vdf.size()))),
             Names{});
    QCOMPARE(heroicWinePrefix(std::string_view(json.constData(), std::size_t(json.size()))),
             std::optional<std::string>());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
}

// Copies of the game as each launcher leaves them in a home folder: each found where its
// record says it is, with the prefix the launcher runs it in; a record left behind names none.
void PrefixSearchTest::launcherCopies_data() {
    // `layout` picks which launcher's files are made. An empty prefix means the copy has none.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("folder"); // relative to the home; empty: none found
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("where");
    const QString steam = ".local/share/Steam/steamapps/";
    QTest::newRow("Steam, program in bin, keyless Proton prefix")
        << "steam" << steam + "common/Aliens versus Predator Classic"
        << steam + "compatdata/3730/pfx"
        << "Steam library ~/.local/share/Steam, app 3730";
    QTest::newRow("Steam, never run under Proton")
        << "steam-no-pfx" << steam + "common/Aliens versus Predator Classic"
        << ""
        << "Steam library ~/.local/share/Steam, app 3730";
    QTest::newRow("Steam in a second library") << "steam-second"
                                               << "second/steamapps/common/AvP"
                                               << ""
                                               << "Steam library ~/second, app 3730";
    QTest::newRow("Steam, copy moved away") << "steam-moved"
                                            << ""
                                            << ""
                                            << "";
    QTest::newRow("Steam manifest that is a FIFO") << "steam-fifo"
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("Heroic") << "heroic"
                            << "Games/Heroic/AvP Classic"
                            << "Games/Heroic/Prefixes/default/AvP"
                            << "Heroic game 1207658951";
    QTest::newRow("Heroic Flatpak") << "heroic-flatpak"
                                    << "Games/Heroic/AvP Classic"
                                    << ""
                                    << "Heroic (Flatpak) game 1207658951";
    QTest::newRow("GOG installer in a PlayOnLinux prefix")
        << "playonlinux"
        << ".PlayOnLinux/wineprefix/AvP/drive_c/GOG Games/AvP Classic"
        << ".PlayOnLinux/wineprefix/AvP"
        << "C:\\GOG Games\\AvP Classic in PlayOnLinux prefix AvP (~/.PlayOnLinux/wineprefix/AvP)";
    QTest::newRow("a folder named like a game without the program") << "no-program"
                                                                    << ""
                                                                    << ""
                                                                    << "";
}

void PrefixSearchTest::launcherCopies() {
    QFETCH(QString, layout);
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    QFETCH(QString, where);
    Home home;
    const QString steam = ".local/share/Steam/steamapps/";
    // For Steam, the manifest goes in the library and the game goes in common/<installdir> with
    // its program in bin. Only the "steam" layout gives it a compatdata prefix. The second-library
    // layout has no native manifest at all.
    if (layout.startsWith("steam")) {
        const QString library =
            layout == "steam-second" ? home.path("second") + "/steamapps/" : home.path(steam);
        if (layout == "steam-second")
            home.file(steam + "libraryfolders.vdf", libraryFolders({home.path("second")}));
        const QByteArray installDir =
            layout == "steam-second" ? "AvP" : "Aliens versus Predator Classic";
        if (layout == "steam-fifo") {
            QVERIFY(QDir().mkpath(library));
            QCOMPARE(
                ::mkfifo(QFile::encodeName(library + "appmanifest_3730.acf").constData(), 0600), 0);
        } else {
            home.file(library + "appmanifest_3730.acf", appManifest(installDir));
        }
        if (layout != "steam-moved")
            home.gameFolder(library + "common/" + installDir, "bin/AvP_Classic.exe");
        if (layout == "steam")
            home.prefix(steam + "compatdata/3730/pfx");
    } else if (layout.startsWith("heroic")) {
        // Flatpak Heroic gets no GamesConfig, so no prefix is found for it.
        const QString config = layout == "heroic"
                                   ? ".config/heroic"
                                   : ".var/app/com.heroicgameslauncher.hgl/config/heroic";
        home.file(config + "/gog_store/installed.json",
                  heroicInstalled("1207658951", home.path("Games/Heroic/AvP Classic")));
        home.gameFolder("Games/Heroic/AvP Classic", "AvP_Classic.exe");
        if (layout == "heroic") {
            home.file(
                config + "/GamesConfig/1207658951.json",
                heroicGameConfig("1207658951", home.path("Games/Heroic/Prefixes/default/AvP")));
            home.prefix("Games/Heroic/Prefixes/default/AvP");
        }
    } else if (layout == "playonlinux") {
        // The game sits inside the prefix's own drive_c, so its place is given as a program path.
        home.prefix(".PlayOnLinux/wineprefix/AvP");
        home.gameFolder(".PlayOnLinux/wineprefix/AvP/drive_c/GOG Games/AvP Classic",
                        "AvP_Classic.exe");
    } else if (layout == "no-program") {
        home.prefix(".wine");
        // A folder with avp_rifs but no program is not a copy.
        QVERIFY(QDir(home.path()).mkpath(".wine/drive_c/GOG Games/AvP/avp_rifs"));
    }

    // The copies are looked for alongside the candidate prefixes. An empty prefix passes through
    // relative() unchanged, to match an empty column.
    const std::vector<GameCopy> copies =
        launcherGameCopies(home.home(), {}, {}, prefixCandidates(home.home(), {}, {}));
    if (folder.isEmpty()) {
        QCOMPARE(copies.size(), std::size_t(0));
        return;
    }
    QCOMPARE(copies.size(), std::size_t(1));
    QCOMPARE(home.relative(copies[0].folder), folder.toStdString());
    QCOMPARE(home.relative(copies[0].prefix), prefix.toStdString());
    QCOMPARE(copies[0].where, where.toStdString());
}

// Steam's copy whose Proton prefix holds no key: no prefix holds the game, so the prefix is the
// one Steam runs the copy in, and the copy is named; nothing is remembered, as it is found
// again at every start. Two copies: a key that names the game wins over a launcher's record.
void PrefixSearchTest::keylessSteamCopyChoosesItsPrefix() {
    Home home;
    const QString steam = ".local/share/Steam/steamapps/";
    home.prefix(".wine");
    home.prefix(steam + "compatdata/3730/pfx");
    home.file(steam + "appmanifest_3730.acf", appManifest("AvP"));
    home.gameFolder(steam + "common/AvP", "bin/AvP_Classic.exe");
    // Neither prefix holds the game, yet Steam's prefix is chosen because the manifest's copy runs
    // there. gameDir names the copy, and nothing is remembered.
    PrefixChoice choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Found);
    QCOMPARE(home.relative(choice.path), (steam + "compatdata/3730/pfx").toStdString());
    QCOMPARE(home.relative(choice.gameDir), (steam + "common/AvP").toStdString());
    QVERIFY(!choice.shouldRemember);

    // Once ~/.wine holds the key it wins, and no launcher copy is named.
    home.prefix(".wine", Home::Game::Key);
    choice = home.choose();
    QCOMPARE(home.relative(choice.path), std::string(".wine"));
    QCOMPARE(choice.gameDir, std::string());
}

// A home with a hundred prefixes: the box lists three and says how many more.
void PrefixSearchTest::longListsAreBounded() {
    Home home;
    for (int i = 0; i < 100; ++i)
        home.prefix(QString("Games/game%1").arg(i, 3, 10, QChar('0')));
    const PrefixChoice choice = home.choose();
    QCOMPARE(choice.looked.size(), std::size_t(100));
    useWinePrefix(choice);
    const QString report = QString::fromStdString(winePrefixReport());
    setWinePrefix({});
    // The first three are listed, and the other 97 are counted on one line. The report stays
    // short, under ten lines in all.
    QVERIFY2(report.contains("~/Games/game002\n  and 97 more\n"), qPrintable(report));
    QVERIFY2(!report.contains("game003"), qPrintable(report));
    QVERIFY(report.count('\n') < 10);
}

QTEST_APPLESS_MAIN(PrefixSearchTest)
#include "tst_prefixsearch.moc"
