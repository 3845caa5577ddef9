// The skin rules without a window: which line of skin.cfg is which value, the default
// skin.cfg, what the start-up step decides from currentskin.cfg, the chooser's entries and
// pre-selection, reading files from strangers, and seeding an installed program's skins.

#include "TestFiles.h"
#include "core/Error.h"
#include "core/Links.h"
#include "skin/SkinChoice.h"
#include "skin/SkinConfig.h"
#include "skin/SkinFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace torvex;
using namespace torvex::skin;
using Strings = std::vector<std::string>;
using torvex::test::contentOf;
using torvex::test::everything;
using torvex::test::put;

Q_DECLARE_METATYPE(Strings)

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
};

void SkinRulesTest::dataLinesSkipOnlyComments_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Strings>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Strings{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << Strings{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << Strings{"a", "b"};
    QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << Strings{"a", "b"};
    QTest::newRow("no line end at all") << QByteArray("only") << Strings{"only"};
    QTest::newRow("empty file") << QByteArray() << Strings{};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << Strings{"a", "", "b"};
    QTest::newRow("empty lines are data") << QByteArray("\r\n\r\nx\r\n") << Strings{"", "", "x"};
    QTest::newRow("comments") << QByteArray("//\r\n///\r\n// text\r\n//x\r\nv\r\n") << Strings{"v"};
    QTest::newRow("one slash is data")
        << QByteArray("/\r\n/x\r\n/ /\r\n") << Strings{"/", "/x", "/ /"};
    QTest::newRow("space before slashes is data") << QByteArray(" //x\r\n") << Strings{" //x"};
    QTest::newRow("values unchanged")
        << QByteArray("  Bg.bmp \t\r\n\"q\"\r\n") << Strings{"  Bg.bmp \t", "\"q\""};
    QTest::newRow("binary bytes") << QByteArray("\x01\x00\xff\r\n//\x00\r\n", 9)
                                  << Strings{std::string("\x01\x00\xff", 3)};
    QByteArray many;
    Strings first13;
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
    QCOMPARE(dataLines(std::string_view(text.constData(), std::size_t(text.size()))), lines);
}

void SkinRulesTest::commentsNeverMoveAValue() {
    const std::string plain = "n\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n";
    const Strings expected = dataLines(plain);
    for (const std::string& variant :
         {"//top\r\n" + plain, std::string("n\r\n//a\r\n//b\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n//end"),
          std::string("n\r\nc\r\ne\r\nh\r\nd\r\n////\r\nbg\r\n")})
        QCOMPARE(dataLines(variant), expected);
    // An empty line moves every later value down by one.
    const Strings moved = dataLines("n\r\n\r\nc\r\ne\r\nh\r\nd\r\nbg\r\n");
    QCOMPARE(moved[1], std::string());
    QCOMPARE(moved[2], std::string("c"));
}

void SkinRulesTest::defaultConfigReadsBack() {
    const std::string text = defaultSkinConfig();
    const Strings expected = {
        "Default",          "MyName",    links::SampleEmail,   links::HomePage,
        "The Default Skin", "BG.Bmp",    "Copypressed.bmp",    "Copyunpressed.bmp",
        "Menu.bmp",         "About.bmp", "Restorepressed.bmp", "Restoreunpressed.bmp",
        "Quit.bmp"};
    QCOMPARE(dataLines(text, 100), expected);

    // 42 lines, each ended by CR LF and by nothing else.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 42);
    QCOMPARE(std::count(text.begin(), text.end(), '\r'), 42);
    QVERIFY(text.find("\r\n") != std::string::npos && text.size() > 2 &&
            text.substr(text.size() - 2) == "\r\n");
    QVERIFY(text.starts_with("// Morvane Quenfold Skin File\r\n//\r\n"));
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
    QTest::newRow("no currentskin.cfg") << false << QByteArray() << "" << false << false << false;
    QTest::newRow("default") << true << QByteArray("default\r\n") << "default" << true << false
                             << true;
    QTest::newRow("Default is a folder name")
        << true << QByteArray("Default\r\n") << "Default" << false << true << true;
    QTest::newRow("a skin") << true << QByteArray("hive\r\n") << "hive" << false << true << true;
    QTest::newRow("second line ignored")
        << true << QByteArray("hive\r\ndefault\r\n") << "hive" << false << true << true;
    QTest::newRow("no line end") << true << QByteArray("hive") << "hive" << false << true << true;
    QTest::newRow("spaces kept") << true << QByteArray(" hive \n") << " hive " << false << false
                                 << true;
    QTest::newRow("folder without skin.cfg")
        << true << QByteArray("gone\r\n") << "gone" << false << false << true;
    QTest::newRow("no line at all") << true << QByteArray() << "" << false << false << true;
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
    QTest::newRow("none") << Strings{} << Strings{"[..]", "[.]"} << Strings{};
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
    for (const std::string& entry : offered)
        QCOMPARE("[" + skinNameOf(entry) + "]", entry);
}

void SkinRulesTest::preselection_data() {
    QTest::addColumn<Strings>("entries");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("selected");
    const Strings skins = {"[Default]", "[default]", "[hive]", "[thermal]"};
    QTest::newRow("default active") << skins << true << "thermal" << 1;
    QTest::newRow("default active, only Default")
        << Strings{"[Default]", "[hive]"} << true << "default" << -1;
    QTest::newRow("current skin") << skins << false << "hive" << 2;
    QTest::newRow("current skin with case") << skins << false << "Hive" << -1;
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
    QCOMPARE(readSkinText((base + "skin.cfg").toStdString(), 100), std::string("a\r\nb\r\n"));

    QVERIFY(QDir(dir.path()).mkdir("folder.cfg"));
    QVERIFY(::mkfifo((base + "fifo.cfg").toLocal8Bit().constData(), 0600) == 0);
    QFile::link("/dev/zero", base + "zero.cfg");
    put(base + "big.cfg", QByteArray(2000, 'x'));
    for (const char* name : {"missing.cfg", "folder.cfg", "fifo.cfg", "zero.cfg", "big.cfg"}) {
        const std::string path = (base + name).toStdString();
        try {
            readSkinText(path, 1000);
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
    const QString data = prefix.path() + "/home/.local/share/torvex/";
    platform::ProgramFiles files{share.toStdString(), data.toStdString(), true};

    // First use: the user's folder is made, down from a home without .local.
    seedWritableFiles(files);
    QCOMPARE(everything(data), (QStringList{"currentskin.cfg", "skins"}));
    QCOMPARE(everything(data + "skins"), (QStringList{"hive", "thermal"}));
    QCOMPARE(contentOf(data + "skins/hive/bg.bmp"), QByteArray("shipped bg"));
    QCOMPARE(contentOf(data + "currentskin.cfg"), QByteArray("default\r\n"));

    // What the user changed stays; a shipped skin the user lacks comes back whole.
    put(data + "currentskin.cfg", "thermal\r\n");
    put(data + "skins/hive/skin.cfg", "edited");
    QVERIFY(QFile::remove(data + "skins/hive/bg.bmp"));
    QVERIFY(QDir(data + "skins/thermal").removeRecursively());
    seedWritableFiles(files);
    QCOMPARE(contentOf(data + "currentskin.cfg"), QByteArray("thermal\r\n"));
    QCOMPARE(everything(data + "skins/hive"), QStringList{"skin.cfg"});
    QCOMPARE(contentOf(data + "skins/hive/skin.cfg"), QByteArray("edited"));
    QCOMPARE(contentOf(data + "skins/thermal/skin.cfg"), QByteArray("shipped thermal"));
    QCOMPARE(everything(data + "skins"), (QStringList{"hive", "thermal"}));
}

void SkinRulesTest::seedingLeavesAProgramBesideItsFilesAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string beside = dir.path().toStdString() + "/";
    seedWritableFiles({beside, beside, false});
    QCOMPARE(everything(dir.path()), QStringList{});
}

QTEST_GUILESS_MAIN(SkinRulesTest)
#include "tst_skinrules.moc"
