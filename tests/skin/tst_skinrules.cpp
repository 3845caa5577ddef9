// The skin rules without a window: which line of skin.cfg is which value, the default
// skin.cfg, what the start-up step decides from currentskin.cfg, the chooser's entries and
// pre-selection, reading files from strangers, and seeding an installed program's skins.

#include "FileSystemFaults.h"
#include "TestFiles.h"
#include "core/Links.h"
#include "platform/Error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "skin/SkinChoice.h"
#include "skin/SkinConfig.h"
#include "skin/SkinFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

#include <sys/stat.h>

using namespace torvex;
using namespace torvex::skin;
using Strings = std::vector<std::string>;
using torvex::test::contentOf;
using torvex::test::everything;
using torvex::test::put;
using namespace torvex::test;

// Registers the Strings alias with Qt's meta-type system so QTest data columns can hold it and
// QFETCH can read it back; addColumn<Strings> needs this.
Q_DECLARE_METATYPE(Strings)

namespace {

// An installed program: shipped skins of several files, and currentskin.cfg; the user's folder
// beside them, not made yet.
struct Installed {
    // In memory where the system has it: the two-process test seeds thousands of files.
    explicit Installed(bool inMemory = false)
        : dir(inMemory && QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable()
                  ? "/dev/shm/tst_skinrules-XXXXXX"
                  : QDir::tempPath() + "/tst_skinrules-XXXXXX") {
        // Each shipped skin gets a folder under share()/skins with one file per listed name. Each
        // file is filled by shipped(), so every file's content is known and differs from the
        // others.
        for (const auto& [skin, names] : skins) {
            QDir().mkpath(share() + "skins/" + skin);
            for (const QString& name : names)
                put(share() + "skins/" + skin + "/" + name, shipped(skin, name));
        }
        // The shipped currentskin.cfg names hive and ends in CR LF. twoStartsSeedAtOnce expects
        // exactly these bytes in the user's copy.
        put(share() + "currentskin.cfg", "hive\r\n");
    }
    // Removed with everything in it when the Installed goes out of scope. Its path is the root of
    // both share() and data(), so nothing outside it is touched.
    QTemporaryDir dir;
    // Maps each skin name to its shipped file names. Each list is in the order damageOf expects
    // everything() to report them, because it compares the lists directly.
    const std::map<QString, QStringList> skins = {
        {"hive", {"about.bmp", "bg.bmp", "copypressed.bmp", "menu.bmp", "quit.bmp", "skin.cfg"}},
        {"thermal", {"bg.bmp", "menu.bmp", "skin.cfg"}},
        {"wires", {"bg.bmp", "copyunpressed.bmp", "restorepressed.bmp", "skin.cfg"}}};
    // share() and data() end in a slash, so callers append names directly.
    QString share() const { return dir.path() + "/share/torvex/"; }
    QString data() const { return dir.path() + "/data/torvex/"; }
    // The third field is true here. seedingLeavesAProgramBesideItsFilesAlone shows that with false
    // there, seeding writes nothing.
    platform::ProgramFiles files() const {
        return {share().toStdString(), data().toStdString(), true};
    }
    // The content is "skin/name " repeated 300 times. For example, "hive/bg.bmp " is 12 bytes,
    // giving 3600 bytes. A file copied under the wrong name or cut short therefore shows as
    // differing.
    static QByteArray shipped(const QString& skin, const QString& name) {
        return (skin + "/" + name + " ").toUtf8().repeated(300);
    }
    // What is wrong with the user's copy of a shipped skin; empty when it is whole.
    QString damageOf(const QString& skin) const {
        const QString folder = data() + "skins/" + skin + "/";
        QStringList wanted = skins.at(skin);
        // A seeded folder is expected to hold the .torvex-seeded mark beside the shipped files,
        // and everything() is expected to list it first.
        wanted.prepend(".torvex-seeded");
        // The listing is checked before content, so an extra or absent entry is reported as such
        // rather than as a differing file.
        if (everything(folder) != wanted)
            return skin + " holds " + everything(folder).join(", ");
        // Only the shipped names are compared by content; the mark's content is never checked.
        for (const QString& name : skins.at(skin))
            if (contentOf(folder + name) != shipped(skin, name))
                return skin + "/" + name + " differs";
        return {};
    }
};

} // namespace

// QTest runs each slot; a slot ending in _data supplies rows, and the slot of the same name
// without the suffix runs once per row.
class SkinRulesTest : public QObject {
    Q_OBJECT
private slots:
    void dataLinesSkipOnlyComments_data();
    void dataLinesSkipOnlyComments();
    void commentsNeverMoveAValue();
    void defaultConfigReadsBack();
    void startupDecision_data();
    void startupDecision();
    void chooserEntries_data();
    void chooserEntries();
    void preselection_data();
    void preselection();
    void pathsUseTheFolderSeparator();
    void readSkinTextRefusesWhatIsNotASmallFile();
    void seedingAddsOnlyWhatIsMissing();
    void seedingLeavesAProgramBesideItsFilesAlone();
    void seedingRepairsWhatAnOlderStartLeft();
    void seedingLeavesWhatIsNotAFileAlone();
    void seedingSaysWhyItFailed();
    void twoStartsSeedAtOnce();
};

void SkinRulesTest::dataLinesSkipOnlyComments_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Strings>("lines");
    // CR LF, LF and CR alone each end a line, and the last line needs no end.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Strings{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << Strings{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << Strings{"a", "b"};
    QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << Strings{"a", "b"};
    QTest::newRow("no line end at all") << QByteArray("only") << Strings{"only"};
    QTest::newRow("empty file") << QByteArray() << Strings{};
    // LF followed by CR counts as two line ends, so an empty line appears between a and b.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << Strings{"a", "", "b"};
    // Empty lines are kept as empty values, because a value's meaning comes from its position.
    QTest::newRow("empty lines are data") << QByteArray("\r\n\r\nx\r\n") << Strings{"", "", "x"};
    // A line is dropped only when it starts with two slashes, whatever follows them.
    QTest::newRow("comments") << QByteArray("//\r\n///\r\n// text\r\n//x\r\nv\r\n") << Strings{"v"};
    QTest::newRow("one slash is data")
        << QByteArray("/\r\n/x\r\n/ /\r\n") << Strings{"/", "/x", "/ /"};
    // A line beginning with a space is data, even with slashes after it.
    QTest::newRow("space before slashes is data") << QByteArray(" //x\r\n") << Strings{" //x"};
    // No trimming or unquoting: spaces, tab and quotes stay part of the value.
    QTest::newRow("values unchanged")
        << QByteArray("  Bg.bmp \t\r\n\"q\"\r\n") << Strings{"  Bg.bmp \t", "\"q\""};
    // The length is given as 9 because the literal holds zero bytes. It stops before the final LF,
    // so the comment line ends with CR alone. The first value keeps all three bytes, zero
    // included.
    QTest::newRow("binary bytes") << QByteArray("\x01\x00\xff\r\n//\x00\r\n", 9)
                                  << Strings{std::string("\x01\x00\xff", 3)};
    QByteArray many;
    Strings first13;
    // Twenty values are interleaved with comment lines. Only the first 13 values are expected, so
    // the comments do not count toward dataLines' default limit.
    for (int i = 1; i <= 20; ++i) {
        many += "v" + QByteArray::number(i) + "\r\n//c\r\n";
        if (i <= 13)
            first13.push_back("v" + std::to_string(i));
    }
    QTest::newRow("after the 13th nothing counts") << many << first13;
}

void SkinRulesTest::dataLinesSkipOnlyComments() {
    QFETCH(QByteArray, text);
    QFETCH(Strings, lines);
    // The string_view carries an explicit size so embedded zero bytes reach dataLines.
    QCOMPARE(dataLines(std::string_view(text.constData(), std::size_t(text.size()))), lines);
}

void SkinRulesTest::commentsNeverMoveAValue() {
    // Six values with no comments. The variants below add comment lines at the top, between
    // values, at the end without a line end, and as a line of four slashes.
    const std::string plain = "n\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n";
    const Strings expected = dataLines(plain);
    for (const std::string& variant :
         {"//top\r\n" + plain, std::string("n\r\n//a\r\n//b\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n//end"),
          std::string("n\r\nc\r\ne\r\nh\r\nd\r\n////\r\nbg\r\n")})
        QCOMPARE(dataLines(variant), expected);
    // An empty line moves every later value down by one.
    const Strings moved = dataLines("n\r\n\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n");
    // The empty second line becomes value 1, and "c" moves to index 2. Every later value is read
    // from a slot one further down.
    QCOMPARE(moved[1], std::string());
    QCOMPARE(moved[2], std::string("c"));
}

void SkinRulesTest::defaultConfigReadsBack() {
    const std::string text = defaultSkinConfig();
    // Thirteen values in data-line order; positions 6 to 13 (1-based) hold the picture file names.
    const Strings expected = {
        "Default",          "MyName",    links::SampleEmail,   links::HomePage,
        "The Default Skin", "BG.Bmp",    "Copypressed.bmp",    "Copyunpressed.bmp",
        "Menu.bmp",         "About.bmp", "Restorepressed.bmp", "Restoreunpressed.bmp",
        "Quit.bmp"};
    // The limit of 100 is well above 13, so any extra data line in the default text would make the
    // comparison fail.
    QCOMPARE(dataLines(text, 100), expected);

    // 42 lines, each ended by CR LF and by nothing else.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 42);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 42);
    // The text must end in CR LF, so its last comment line is ended too.
    QVERIFY(text.find("\r\n") != std::string::npos && text.size() > 2 &&
            text.substr(text.size() - 2) == "\r\n");
    QVERIFY(text.starts_with("// Morvane Quenfold Skin File\r\n//\r\n"));
    // A heading framed by two lines of 68 slashes. These start with two slashes, so dataLines
    // drops them.
    QVERIFY(text.find("\r\n" + std::string(68, '/') + "\r\n// The IMPORTANT Files bit\r\n" +
                      std::string(68, '/') + "\r\n") != std::string::npos);
    QVERIFY(text.ends_with("Quit.bmp\r\n//\r\n////////END SKINFILE\r\n"));

    // The slot table agrees with the default values, in data-line order.
    int line = 6;
    for (const PictureSlot& slot : pictureSlots()) {
        QCOMPARE(slot.dataLine, line);
        QCOMPARE(std::string(slot.defaultValue), expected[std::size_t(line - 1)]);
        ++line;
    }
    QCOMPARE(line, 14);
}

void SkinRulesTest::startupDecision_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<bool>("load");
    QTest::addColumn<bool>("writeDefault");
    // With no currentskin.cfg, the decision is empty: nothing is loaded and no default is written.
    QTest::newRow("no currentskin.cfg") << false << QByteArray() << "" << false << false << false;
    // Only the exact lowercase "default" selects the built-in default. No skin is loaded and
    // nothing is written.
    QTest::newRow("default") << true << QByteArray("default\r\n") << "default" << true << false
                             << true;
    // "Default" with a capital is treated as a folder name. It loads because hasConfig reports a
    // skin.cfg there.
    QTest::newRow("Default is a folder name")
        << true << QByteArray("Default\r\n") << "Default" << false << true << true;
    QTest::newRow("a skin") << true << QByteArray("hive\r\n") << "hive" << false << true << true;
    QTest::newRow("second line ignored")
        << true << QByteArray("hive\r\ndefault\r\n") << "hive" << false << true << true;
    QTest::newRow("no line end") << true << QByteArray("hive") << "hive" << false << true << true;
    // The spaces stay in the name, so " hive " finds no skin.cfg and nothing loads.
    QTest::newRow("spaces kept") << true << QByteArray(" hive \n") << " hive " << false << false
                                 << true;
    QTest::newRow("folder without skin.cfg")
        << true << QByteArray("gone\r\n") << "gone" << false << false << true;
    // In every row where the file exists and its first line is not exactly "default", writeDefault
    // is expected true, whether or not the skin loads.
    QTest::newRow("no line at all") << true << QByteArray() << "" << false << false << true;
    // The first line decides even when it is empty. hasConfig returns true for the empty name, yet
    // the expected result is no load, so an empty name is never loaded.
    QTest::newRow("empty first line")
        << true << QByteArray("\r\nhive\r\n") << "" << false << false << true;
}

void SkinRulesTest::startupDecision() {
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, file);
    QFETCH(QString, current);
    QFETCH(bool, defaultActive);
    QFETCH(bool, load);
    QFETCH(bool, writeDefault);
    // Folders holding a skin.cfg; the lookup is the file system's, so "Default" finds one too.
    const auto hasConfig = [](const std::string& name) {
        // Including the empty name lets the empty-line rows show that the decision itself refuses
        // an empty name.
        return name == "hive" || name == "Default" || name == "default" || name.empty();
    };
    const StartupDecision decision = decideStartup(
        fileExists ? std::optional<std::string>(file.toStdString()) : std::nullopt, hasConfig);
    QCOMPARE(QString::fromStdString(decision.currentSkin), current);
    QCOMPARE(decision.defaultActive, defaultActive);
    QCOMPARE(decision.loadSkin, load);
    QCOMPARE(decision.writeDefault, writeDefault);
}

void SkinRulesTest::chooserEntries_data() {
    QTest::addColumn<Strings>("folders");
    QTest::addColumn<Strings>("listed");
    QTest::addColumn<Strings>("offered");
    // Even with no skin folders, folderListEntries adds "[..]" and "[.]", while skinEntries offers
    // nothing.
    QTest::newRow("none") << Strings{} << Strings{"[..]", "[.]"} << Strings{};
    // Sorting ignores case, so the order is "2d", "default", "Hive", "thermal". Brackets surround
    // each name.
    QTest::newRow("sorted without regard to case")
        << Strings{"thermal", "Hive", "default", "2d"}
        << Strings{"[..]", "[.]", "[2d]", "[default]", "[Hive]", "[thermal]"}
        << Strings{"[2d]", "[default]", "[Hive]", "[thermal]"};
    // A name that sorts ahead of the folder's own entries is still a skin.
    QTest::newRow("name before the dots")
        << Strings{"!new", "a"} << Strings{"[!new]", "[..]", "[.]", "[a]"}
        << Strings{"[!new]", "[a]"};
}

void SkinRulesTest::chooserEntries() {
    QFETCH(Strings, folders);
    QFETCH(Strings, listed);
    QFETCH(Strings, offered);
    QCOMPARE(folderListEntries(folders), listed);
    QCOMPARE(skinEntries(listed), offered);
    // skinNameOf undoes the brackets for every offered entry.
    for (const std::string& entry : offered)
        QCOMPARE("[" + skinNameOf(entry) + "]", entry);
}

void SkinRulesTest::preselection_data() {
    QTest::addColumn<Strings>("entries");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("selected");
    const Strings skins = {"[Default]", "[default]", "[hive]", "[thermal]"};
    // With the default active, the entry "[default]" in exact lowercase (index 1) is chosen
    // whatever the current skin is.
    QTest::newRow("default active") << skins << true << "thermal" << 1;
    // The default match is case-exact: "[Default]" does not count, so -1 means no pre-selection.
    QTest::newRow("default active, only Default")
        << Strings{"[Default]", "[hive]"} << true << "default" << -1;
    QTest::newRow("current skin") << skins << false << "hive" << 2;
    // The current skin is also matched case-exactly, so "Hive" finds nothing while "hive" gives
    // index 2.
    QTest::newRow("current skin with case") << skins << false << "Hive" << -1;
    // With the default inactive, "Default" is an ordinary skin name and selects index 0.
    QTest::newRow("current Default") << skins << false << "Default" << 0;
    QTest::newRow("no current skin") << skins << false << "" << -1;
    QTest::newRow("no entries") << Strings{} << false << "hive" << -1;
}

void SkinRulesTest::preselection() {
    QFETCH(Strings, entries);
    QFETCH(bool, defaultActive);
    QFETCH(QString, current);
    QFETCH(int, selected);
    QCOMPARE(preselectedEntry(entries, defaultActive, current.toStdString()), selected);
}

void SkinRulesTest::pathsUseTheFolderSeparator() {
    // The separator used for joining follows the base path: a backslash base yields backslashes
    // throughout.
    const SkinPlaces windows("C:\\Games\\Torvex\\");
    QCOMPARE(windows.skinFolder("hive"), std::string("C:\\Games\\Torvex\\skins\\hive"));
    QCOMPARE(windows.currentSkinFile(), std::string("C:\\Games\\Torvex\\currentskin.cfg"));
    QCOMPARE(joinPath(windows.skinFolder("hive"), "BG.Bmp"),
             std::string("C:\\Games\\Torvex\\skins\\hive\\BG.Bmp"));
    const SkinPlaces linux("/home/p/.local/share/torvex/");
    QCOMPARE(linux.skinFolder("default"), std::string("/home/p/.local/share/torvex/skins/default"));
    // A value is joined as it stands, whatever it names.
    QCOMPARE(joinPath(linux.skinFolder("x"), "..\\..\\bg.bmp"),
             std::string("/home/p/.local/share/torvex/skins/x/..\\..\\bg.bmp"));
}

void SkinRulesTest::readSkinTextRefusesWhatIsNotASmallFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.path() + "/";
    put(base + "skin.cfg", "a\r\nb\r\n");
    // Six bytes under a limit of 100 are returned exactly, with line ends untouched.
    QCOMPARE(platform::readFile((base + "skin.cfg").toStdString(), 100), std::string("a\r\nb\r\n"));

    QVERIFY(QDir(dir.path()).mkdir("folder.cfg"));
    // A blocking open of a FIFO with no writer waits forever. If readFile opened it like a plain
    // file, this test would hang rather than fail.
    QVERIFY(::mkfifo((base + "fifo.cfg").toLocal8Bit().constData(), 0600) == 0);
    // /dev/zero never reaches an end, so only a size limit or a kind check can stop reading it.
    QFile::link("/dev/zero", base + "zero.cfg");
    // 2000 bytes against the limit of 1000 passed below.
    put(base + "big.cfg", QByteArray(2000, 'x'));
    for (const char* name : {"missing.cfg", "folder.cfg", "fifo.cfg", "zero.cfg", "big.cfg"}) {
        const std::string path = (base + name).toStdString();
        try {
            platform::readFile(path, 1000);
            // Reached only if readFile returned; the file name becomes the failure message.
            QFAIL(name);
        } catch (const Error& e) {
            // The message names the file.
            QVERIFY2(std::string(e.what()).find(path) != std::string::npos, e.what());
        }
    }
}

void SkinRulesTest::seedingAddsOnlyWhatIsMissing() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString share = prefix.path() + "/share/torvex/";
    QVERIFY(QDir().mkpath(share + "skins/hive"));
    QVERIFY(QDir().mkpath(share + "skins/thermal"));
    put(share + "skins/hive/skin.cfg", "shipped hive");
    put(share + "skins/hive/bg.bmp", "shipped bg");
    put(share + "skins/thermal/skin.cfg", "shipped thermal");
    put(share + "currentskin.cfg", "default\r\n");
    // The user's folder lies under a home with no .local yet, so several folder levels must be
    // created.
    const QString data = prefix.path() + "/home/.local/share/torvex/";
    platform::ProgramFiles files{share.toStdString(), data.toStdString(), true};

    // First use: the user's folder is made, down from a home without .local.
    seedWritableFiles(files);
    // Only currentskin.cfg and the skins folder are copied into the user's folder.
    QCOMPARE(everything(data), (QStringList{"currentskin.cfg", "skins"}));
    QCOMPARE(everything(data + "skins"), (QStringList{"hive", "thermal"}));
    QCOMPARE(contentOf(data + "skins/hive/bg.bmp"), QByteArray("shipped bg"));
    QCOMPARE(contentOf(data + "currentskin.cfg"), QByteArray("default\r\n"));

    // What the user changed stays; a shipped skin the user lacks comes back whole.
    put(data + "currentskin.cfg", "thermal\r\n");
    // Three kinds of change by the user: an edited setting, an edited skin file, and a removed
    // file. A whole shipped skin is also deleted.
    put(data + "skins/hive/skin.cfg", "edited");
    QVERIFY(QFile::remove(data + "skins/hive/bg.bmp"));
    QVERIFY(QDir(data + "skins/thermal").removeRecursively());
    seedWritableFiles(files);
    QCOMPARE(contentOf(data + "currentskin.cfg"), QByteArray("thermal\r\n"));
    // bg.bmp stays removed in hive, which carries the seeded mark, while thermal, deleted
    // entirely, is copied again.
    QCOMPARE(everything(data + "skins/hive"), (QStringList{".torvex-seeded", "skin.cfg"}));
    QCOMPARE(contentOf(data + "skins/hive/skin.cfg"), QByteArray("edited"));
    QCOMPARE(contentOf(data + "skins/thermal/skin.cfg"), QByteArray("shipped thermal"));
    QCOMPARE(everything(data + "skins"), (QStringList{"hive", "thermal"}));
}

void SkinRulesTest::seedingLeavesAProgramBesideItsFilesAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string beside = dir.path().toStdString() + "/";
    // Share and data are the same folder and the third field is false; seeding is expected to
    // create nothing at all.
    seedWritableFiles({beside, beside, false});
    QCOMPARE(everything(dir.path()), QStringList{});
}

void SkinRulesTest::seedingRepairsWhatAnOlderStartLeft() {
    Installed installed;
    const QString skins = installed.data() + "skins/";
    // An older version's start cut short: hive half-filled under its own name (its skin.cfg
    // since edited by the player), and the folder it was filled through, which carries no mark
    // of ours and so stays, as a player's folder would.
    QVERIFY(QDir().mkpath(skins + "hive"));
    put(skins + "hive/skin.cfg", "edited");
    QVERIFY(QDir().mkpath(skins + ".hive.partial"));
    put(skins + ".hive.partial/bg.bmp", "half");
    // A start cut short: its folder marked, and no process holds it.
    QProcess ended;
    // "true" exits at once. A folder named with its process id then has no living owner.
    ended.start("true");
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // Private working folders are named as a dot, the skin, ".private-", a process id, a dash and
    // a suffix.
    const QString stale = QString(".wires.private-%1-AbCdEf").arg(endedPid);
    // A start running in another PID namespace, whose process id means nothing here: it holds
    // its folder locked.
    const QString held = ".thermal.private-2-GhIjKl";
    // The player's own folder, named like a private one.
    const QString mine = ".myskins.private-2019-backup";
    for (const QString& folder : {stale, held, mine}) {
        QVERIFY(QDir().mkpath(skins + folder));
        put(skins + folder + "/bg.bmp", "half");
        // Only stale and held carry the private-folder mark. mine, named the same way but
        // unmarked, must be kept.
        if (folder != mine)
            put(skins + folder + "/" + platform::PrivateFolderMark, "");
    }
    QProcess holder;
    // The shell opens the held folder on descriptor 9 and takes an exclusive flock. It then prints
    // and sleeps, still holding the lock. waitForReadyRead returns only once the lock is held.
    holder.start("sh",
                 {"-c", "exec 9<\"$0\" && flock -x 9 && echo held && exec sleep 60", skins + held});
    QVERIFY(holder.waitForReadyRead());
    // And one of a start running in this process.
    const platform::PrivateFolder live(skins.chopped(1).toStdString(), "hive");
    const QString liveName = QFileInfo(QString::fromStdString(live.path())).fileName();

    seedWritableFiles(installed.files());
    QStringList kept{".hive.partial", mine, held, liveName, "hive", "thermal", "wires"};
    // Expected survivors: the unmarked folders, the locked one, the live one and the three skins,
    // but not stale. They are sorted without regard to case, in the order everything() is expected
    // to give.
    kept.sort(Qt::CaseInsensitive);
    QCOMPARE(everything(skins), kept);
    QCOMPARE(everything(skins + mine), QStringList{"bg.bmp"});
    // The held folder keeps both its file and its mark.
    QCOMPARE(everything(skins + held).size(), 2);
    QCOMPARE(contentOf(skins + "hive/skin.cfg"), QByteArray("edited"));
    // Restores hive's shipped skin.cfg so damageOf can confirm the rest of hive was filled in
    // around the edit.
    put(skins + "hive/skin.cfg", Installed::shipped("hive", "skin.cfg"));
    QCOMPARE(installed.damageOf("hive"), QString());
    QCOMPARE(installed.damageOf("wires"), QString());

    // The system drops the lock with its holder, however it ends.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    // With the holder killed, its lock is gone. The held folder now counts as stale and is
    // removed, while the live folder still stays.
    seedWritableFiles(installed.files());
    QVERIFY(!QFileInfo::exists(skins + held));
    QVERIFY(QFileInfo::exists(skins + liveName));

    // Once whole, a file the player removes stays removed.
    QVERIFY(QFile::remove(skins + "hive/bg.bmp"));
    // hive is now marked as seeded, so the removed bg.bmp is not copied back.
    seedWritableFiles(installed.files());
    QVERIFY(!QFile::exists(skins + "hive/bg.bmp"));
}

void SkinRulesTest::seedingLeavesWhatIsNotAFileAlone() {
    // For each odd entry kind, both currentskin.cfg and the hive folder are made that kind.
    // Seeding must report no error, leave both unchanged, and still seed thermal whole.
    for (const QString& kind : oddKinds) {
        Installed installed;
        const QString current = installed.data() + "currentskin.cfg";
        const QString hive = installed.data() + "skins/hive";
        QVERIFY(QDir().mkpath(installed.data() + "skins"));
        QVERIFY2(makeOddEntry(current, kind) && makeOddEntry(hive, kind), qPrintable(kind));
        const std::string currentBefore = entryKind(current);
        const std::string hiveBefore = entryKind(hive);
        QCOMPARE(errorOf([&] { seedWritableFiles(installed.files()); }), std::string());
        QCOMPARE(entryKind(current), currentBefore);
        QCOMPARE(entryKind(hive), hiveBefore);
        QCOMPARE(installed.damageOf("thermal"), QString());
        // Names the kind that failed, since the checks above do not say which loop pass they
        // belong to.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(kind));
    }
    // A link to a folder under a skin's name, the player's own: nothing is written through it.
    Installed installed;
    const QString theirs = installed.dir.path() + "/theirs";
    QVERIFY(QDir().mkpath(theirs));
    put(theirs + "/bg.bmp", "theirs");
    QVERIFY(QDir().mkpath(installed.data() + "skins"));
    // hive is a link to a folder outside the user's folder. Seeding must keep the link and write
    // nothing through it.
    QVERIFY(QFile::link(theirs, installed.data() + "skins/hive"));
    QCOMPARE(errorOf([&] { seedWritableFiles(installed.files()); }), std::string());
    QVERIFY(QFileInfo(installed.data() + "skins/hive").isSymLink());
    QCOMPARE(everything(theirs), QStringList{"bg.bmp"});
    QCOMPARE(installed.damageOf("thermal"), QString());
}

void SkinRulesTest::seedingSaysWhyItFailed() {
    {
        Installed installed;
        // A read-only tmpfs over the data folder needs root; otherwise the test fails with the
        // mount's reason.
        const TmpfsMount readOnly(installed.dir.path() + "/data", "size=64k", true);
        if (!readOnly.mounted())
            QFAIL(("cannot mount a read-only tmpfs (run as root): " + readOnly.reason()).c_str());
        // The message names the folder without its trailing slash and ends with the system's error
        // text.
        QCOMPARE(errorOf([&] { seedWritableFiles(installed.files()); }),
                 "Cannot create folder " + installed.data().chopped(1).toStdString() +
                     ": Read-only file system");
    }
    {
        // A skin larger than the disk: its copy fails, and nothing of it is left.
        Installed installed;
        // 100 << 10 is 102400 bytes, larger than the 64 KiB tmpfs mounted below, so copying it
        // must fail.
        put(installed.share() + "skins/hive/big.bmp", QByteArray(100 << 10, 'b'));
        const TmpfsMount small(installed.dir.path() + "/data", "size=64k");
        if (!small.mounted())
            QFAIL(("cannot mount a small tmpfs (run as root): " + small.reason()).c_str());
        const std::string error = errorOf([&] { seedWritableFiles(installed.files()); });
        const std::string from = (installed.share() + "skins/hive/big.bmp").toStdString();
        const std::string to = (installed.data() + "skins/hive/big.bmp").toStdString();
        QCOMPARE(error, "Cannot copy " + from + " to " + to + ": No space left on device");
        // After the failed copy, the skins folder is expected to be empty: no partial hive and no
        // working folders.
        QCOMPARE(everything(installed.data() + "skins"), QStringList{});
    }
}

// Two first starts at once, each in a process of its own, over many rounds: every skin ends
// up whole under its name, and nothing of either start is left beside them.
void SkinRulesTest::twoStartsSeedAtOnce() {
    // Each of the 150 rounds seeds 14 files, so memory-backed storage is used when /dev/shm is
    // available.
    Installed installed(true);
    // The go file is created only after both helpers have started, so both are handed their signal
    // at the same moment.
    const QString go = installed.dir.path() + "/go";
    constexpr int Rounds = 150;
    for (int round = 0; round < Rounds; ++round) {
        // Each round starts with no user folder, so both processes perform a first start.
        QVERIFY(QDir(installed.dir.path() + "/data").removeRecursively());
        // Removing the previous round's go file keeps the new helpers from seeing it before both
        // are running.
        QFile::remove(go);
        QProcess starts[2];
        for (QProcess& start : starts) {
            // SEED_HELPER is given the shared folder, the user's folder and the path of the go
            // file.
            start.start(SEED_HELPER, {installed.share(), installed.data(), go});
            QVERIFY(start.waitForStarted());
        }
        put(go, "");
        for (QProcess& start : starts) {
            QVERIFY(start.waitForFinished(60000));
            QVERIFY2(
                start.exitCode() == 0,
                qPrintable(QString("round %1: %2").arg(round).arg(start.readAllStandardError())));
        }
        // Every fault of the round is collected first, so a single failure message reports all of
        // them together.
        QStringList damage;
        if (everything(installed.data()) != QStringList{"currentskin.cfg", "skins"})
            damage << "the user's folder holds " + everything(installed.data()).join(", ");
        if (everything(installed.data() + "skins") != QStringList{"hive", "thermal", "wires"})
            damage << "skins holds " + everything(installed.data() + "skins").join(", ");
        for (const auto& [skin, names] : installed.skins)
            if (const QString wrong = installed.damageOf(skin); !wrong.isEmpty())
                damage << wrong;
        if (contentOf(installed.data() + "currentskin.cfg") != "hive\r\n")
            damage << "currentskin.cfg differs";
        if (!damage.isEmpty())
            QFAIL(qPrintable(QString("round %1: %2").arg(round).arg(damage.join("; "))));
    }
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include supplies the meta-object
// code for this Q_OBJECT class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(SkinRulesTest)
#include "tst_skinrules.moc"
