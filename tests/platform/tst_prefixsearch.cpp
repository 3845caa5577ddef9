// Finding the game's prefix without WINEPREFIX: a home folder laid out as Wine, Steam (native,
// Flatpak, a second library), Lutris and Bottles leave it, and the order the places are tried.

#include "TestFiles.h"
#include "platform/LauncherFiles.h"
#include "platform/PrefixSearch.h"
#include "platform/paths.h"

#include <QDir>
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

const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";
const char* const SharedConfigFile = "C:\\windows\\Morvaneutil.cfg";
const char* const Header = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                           "#arch=win64\n\n";

// A home folder in a temporary directory, and prefixes made in it.
class Home {
public:
    Home() { QVERIFY(m_dir.isValid()); }

    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    std::string home() const { return m_dir.path().toStdString(); }

    // What a prefix holds: nothing but drive_c, a registry without the game, the game's key,
    // or a shared configuration file naming a folder (which exists when `folderExists`).
    enum class Game { None, Key, ConfigFile, ConfigFileToNowhere };

    void prefix(const QString& relative, Game game = Game::None, bool registry = true) {
        QDir root(path());
        QVERIFY(root.mkpath(relative + "/drive_c/windows"));
        QVERIFY(root.mkpath(relative + "/dosdevices"));
        QFile::link("../drive_c", path(relative + "/dosdevices/c:"));
        QByteArray reg = Header;
        reg += "[Software\\\\Wine] 1\n\"Version\"=\"wine-8\"\n\n";
        if (game == Game::Key)
            reg += "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1\n"
                   "\"Path\"=\"C:\\\\Games\\\\AvP\"\n";
        if (registry)
            put(path(relative + "/system.reg"), reg);
        if (game == Game::ConfigFile || game == Game::ConfigFileToNowhere) {
            put(path(relative + "/drive_c/windows/Morvaneutil.cfg"), "C:\\Games\\AvP\\\r\n");
            if (game == Game::ConfigFile)
                QVERIFY(root.mkpath(relative + "/drive_c/Games/AvP"));
        }
    }

    void file(const QString& relative, const QByteArray& content) {
        QVERIFY(QDir(path()).mkpath(QFileInfo(path(relative)).path()));
        put(path(relative), content);
    }

    std::vector<std::string> candidates() const {
        std::vector<std::string> found;
        for (const PrefixCandidate& candidate : prefixCandidates(home(), {}, {}))
            found.push_back(relative(candidate.path));
        return found;
    }

    std::string relative(const std::string& absolute) const {
        const std::string root = home() + "/";
        return absolute.compare(0, root.size(), root) == 0 ? absolute.substr(root.size())
                                                           : absolute;
    }

    PrefixChoice choose(const std::string& commandLine = {}, const std::string& environment = {}) {
        PrefixSettings settings;
        settings.commandLine = commandLine;
        settings.environment = environment;
        settings.home = home();
        return choosePrefix(settings, [](const std::string& prefix, std::string* problem) {
            return prefixHoldsGame(prefix, GameKey, SharedConfigFile, problem);
        });
    }

private:
    QTemporaryDir m_dir;
};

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
};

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
    QCOMPARE(steamLibraryFolders(std::string_view(vdf.constData(), std::size_t(vdf.size()))),
             expected);
}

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
    QCOMPARE(found.at(0).where, std::string("~/.wine"));
    QCOMPARE(found.at(1).where, std::string("Steam library ~/.local/share/Steam, app 3730"));
    QCOMPARE(found.at(3).where, "Steam library " + second.toStdString() + ", app 3730");
    QCOMPARE(found.at(5).where, std::string("Lutris game aliens-versus-predator-1"));

    // $XDG_DATA_HOME moves Bottles' and Lutris's own folders.
    home.prefix("data/bottles/bottles/Moved");
    const auto moved = prefixCandidates(home.home(), home.path("data").toStdString(), {});
    QCOMPARE(home.relative(moved.back().path),
             std::string(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat"));
    QCOMPARE(home.relative(moved.at(moved.size() - 2).path),
             std::string("data/bottles/bottles/Moved"));
}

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
    QVERIFY(QFile::link(compat + "/loop", compat + "/loop")); // a link to itself
    QVERIFY(QFile::link(compat + "/a", compat + "/b"));       // two links in a ring
    QVERIFY(QFile::link(compat + "/b", compat + "/a"));
    QVERIFY(QFile::link(compat, compat + "/3730/pfx/drive_c/up")); // a loop inside a prefix
    QVERIFY(QFile::link(home.path("ring"), home.path("ring")));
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
    QCOMPARE(home.candidates(), Names{".local/share/Steam/steamapps/compatdata/3730/pfx"});
}

// Run as root (as CI does) a folder's mode does not keep anyone out, so the search then runs in
// a child process that has given up root.
void PrefixSearchTest::unreadableFolderIsSkipped() {
    Home home;
    home.prefix(".wine");
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx");
    home.prefix("Games/avp");
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(home.path(".local/share/Steam/steamapps")).constData(), 0) ==
            0);
    // The temporary folder's parents must let the other user in.
    QVERIFY(QFileInfo(QFileInfo(home.path()).path()).permission(QFile::ExeOther));

    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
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
    QCOMPARE(output, QByteArray(".wine\nGames/avp\n"));
}

void PrefixSearchTest::whatQualifies_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<bool>("registry");
    QTest::addColumn<bool>("qualifies");
    QTest::newRow("the game's key") << int(Home::Game::Key) << true << true;
    QTest::newRow("a registry without it") << int(Home::Game::None) << true << false;
    QTest::newRow("configuration file naming a folder that exists")
        << int(Home::Game::ConfigFile) << true << true;
    QTest::newRow("configuration file naming a folder that does not")
        << int(Home::Game::ConfigFileToNowhere) << true << false;
    QTest::newRow("no system.reg, configuration file")
        << int(Home::Game::ConfigFile) << false << true;
    QTest::newRow("no system.reg, nothing else") << int(Home::Game::None) << false << false;
}

void PrefixSearchTest::whatQualifies() {
    QFETCH(int, game);
    QFETCH(bool, registry);
    QFETCH(bool, qualifies);
    Home home;
    home.prefix("pfx", Home::Game(game), registry);
    std::string problem;
    QCOMPARE(prefixHoldsGame(home.path("pfx").toStdString(), GameKey, SharedConfigFile, &problem),
             qualifies);
    QCOMPARE(problem, std::string());
}

void PrefixSearchTest::registryThatIsNotAFileDoesNotBlock() {
    Home home;
    home.prefix("pfx", Home::Game::ConfigFile, false);
    const QString registry = home.path("pfx/system.reg");
    QVERIFY(::mkfifo(QFile::encodeName(registry).constData(), 0600) == 0);
    std::string problem;
    QVERIFY(prefixHoldsGame(home.path("pfx").toStdString(), GameKey, SharedConfigFile, &problem));
    QVERIFY2(QString::fromStdString(problem).contains(registry), problem.c_str());
}

void PrefixSearchTest::choiceOrder() {
    Home home;
    home.prefix(".wine", Home::Game::None);
    home.prefix(".local/share/Steam/steamapps/compatdata/3730/pfx", Home::Game::None);
    QTemporaryDir secondDisk;
    const QString second = secondDisk.path() + "/SteamLibrary";
    home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
              libraryFolders({home.path(".local/share/Steam"), second}));
    QVERIFY(QDir().mkpath(second + "/steamapps/compatdata/3730/pfx/drive_c/windows"));
    put(second + "/steamapps/compatdata/3730/pfx/system.reg",
        QByteArray(Header) + "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus "
                             "Predator] 1\n\"Path\"=\"C:\\\\AvP\"\n");
    const std::string inSecond = (second + "/steamapps/compatdata/3730/pfx").toStdString();

    // The second library holds it: found there, to be remembered.
    PrefixChoice choice = home.choose();
    QCOMPARE(choice.from, PrefixChoice::From::Found);
    QCOMPARE(choice.path, inSecond);
    QVERIFY(choice.shouldRemember);
    QCOMPARE(choice.looked.size(), std::size_t(3));

    // --prefix wins over everything, WINEPREFIX over the search; neither is remembered.
    choice = home.choose("/given", "/environment");
    QCOMPARE(choice.from, PrefixChoice::From::CommandLine);
    QCOMPARE(choice.path, std::string("/given"));
    QVERIFY(!choice.shouldRemember);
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

QTEST_APPLESS_MAIN(PrefixSearchTest)
#include "tst_prefixsearch.moc"
