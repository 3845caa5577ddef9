// Skins on the main window's picture controls: the default skin written from what the
// controls hold, the start-up skin step, and skins that are damaged or made to do harm.

#include "FileSystemFaults.h"
#include "ScriptedMessages.h"
#include "SkinFixtures.h"
#include "TestFiles.h"
#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "skin/SkinConfig.h"
#include "skin/SkinFiles.h"
#include "skin/SkinLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace torvex;
using namespace torvex::skin;
using namespace torvex::test;

namespace {

// The order matches what everything() returns for a full default folder, since the two are
// compared directly. Bit i of the mask in the first test stands for defaultFiles[i], so this order
// also fixes which subset each mask value means.
const QStringList defaultFiles = {
    "about.bmp", "bg.bmp",   "copypressed.bmp",    "copyunpressed.bmp",
    "menu.bmp",  "quit.bmp", "restorepressed.bmp", "restoreunpressed.bmp",
    "skin.cfg"};

// The program's writable folder in a temporary directory, with its skins folder.
struct ProgramFolder {
    // In memory, where the durable writes' flushes cost nothing, for a test that writes
    // thousands of small files; small, since the system's memory folder may be.
    explicit ProgramFolder(bool inMemory = false)
        : dir(inMemory && QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable()
                  ? "/dev/shm/tst_skinloader-XXXXXX"
                  : QDir::tempPath() + "/tst_skinloader-XXXXXX") {
        // Only the skins folder is made, not skins/default, so each test decides which skin
        // folders exist.
        QDir(dir.path()).mkdir("skins");
    }
    QTemporaryDir dir;
    // Paths carry a trailing slash because the loader's places are built by appending names to it.
    QString path() const { return dir.path() + "/"; }
    QString skins() const { return path() + "skins/"; }
    // The same folder is passed as both of the first two places, with false as the third argument;
    // the installed-program test passes two different folders and true instead.
    platform::ProgramFiles files() const {
        return {path().toStdString(), path().toStdString(), false};
    }
    SkinPlaces places() const { return SkinPlaces(path().toStdString()); }
};

// Stored in the test data as int and cast back, so the switch in hostileSkins can select which
// checks apply.
enum Outcome { Loads, Refused, Skipped };

} // namespace

class SkinLoaderTest : public QObject {
    Q_OBJECT
private slots:
    // CurrentSkin, DefaultSkinActive and the other globals persist between test functions;
    // resetting them first keeps one test's start-up step from changing the next one's
    // expectations.
    void init() { resetGlobals(); }
    // Disarms any injected fault even when a test fails before its ScopedFault is destroyed, so
    // later tests do not fail because of it.
    void cleanup() { platform::FaultInjection::disarm(); }

    void writeDefaultSkinWritesExactlyWhatIsMissing();
    void writeDefaultSkinSavesUncompressedTwentyFourBit();
    void writeDefaultSkinFailures();
    void writeDefaultSkinLeavesWhatIsNotAFileAlone_data();
    void writeDefaultSkinLeavesWhatIsNotAFileAlone();
    void loadSkinFillsEverySlot();
    void loadSkinWithFewerLines_data();
    void loadSkinWithFewerLines();
    void hostileSkins_data();
    void hostileSkins();
    void picturesFarLargerThanAnySkinAreNotDecoded_data();
    void picturesFarLargerThanAnySkinAreNotDecoded();
    void noPictureIsKeptLargerThanTheWindow();
    void startupStep_data();
    void startupStep();
    void installedProgramWorksInTheUserFolder();
};

void SkinLoaderTest::writeDefaultSkinWritesExactlyWhatIsMissing() {
    // The loop below runs 512 rounds of up to nine durable writes each, so a memory-backed folder
    // keeps the test fast when one is available.
    ProgramFolder program(true);
    PictureWindow window;
    const QString folder = program.skins() + "default/";
    // Every subset of the nine files missing; the others hold what the user left there.
    for (int missing = 0; missing < (1 << 9); ++missing) {
        // Clearing the folder ensures a round starts with only the files its mask keeps, not files
        // written in the previous round.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (int i = 0; i < 9; ++i)
            if (!(missing & (1 << i)))
                put(folder + defaultFiles[i], "kept " + defaultFiles[i].toLatin1());
        WriteDefaultSkin(window, program.places());
        // Exactly the nine names must be present after the write, with no other files left in the
        // folder.
        QCOMPARE(everything(folder), defaultFiles);
        for (int i = 0; i < 9; ++i) {
            const QString path = folder + defaultFiles[i];
            if (!(missing & (1 << i))) {
                // A file that was already there must not be overwritten, even though "kept ..." is
                // not a valid picture or config.
                QCOMPARE(contentOf(path), "kept " + defaultFiles[i].toLatin1());
            } else if (defaultFiles[i] == "skin.cfg") {
                // A missing skin.cfg is written with the default text. Pictures are not checked
                // here because their pixels come from the window and are checked after the loop.
                QCOMPARE(contentOf(path).toStdString(), defaultSkinConfig());
            }
        }
        // A failure recorded inside a helper returns only from that helper. This check stops the
        // loop at the first failing round instead of running the remaining masks.
        if (QTest::currentTestFailed())
            return;
    }
    // Each picture comes from its own control.
    for (const PictureSlot& slot : pictureSlots())
        QCOMPARE(QImage(folder + slot.fileName).pixelColor(0, 0), window.builtIn(slot.savedFrom));
}

void SkinLoaderTest::writeDefaultSkinSavesUncompressedTwentyFourBit() {
    ProgramFolder program;
    PictureWindow window;
    // Whatever the control holds: here a paletted picture with an alpha channel elsewhere.
    QImage paletted(7, 3, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(10, 20, 30)});
    paletted.fill(0);
    // The paletted picture is placed on the background control, so the saved bg.bmp must be
    // converted to 24 bits rather than kept in the control's own format.
    window.box("bgimg")->setPicture(QPixmap::fromImage(paletted));
    WriteDefaultSkin(window, program.places());
    const QByteArray bg = contentOf(program.skins() + "default/bg.bmp");
    QVERIFY(bg.startsWith("BM"));
    QCOMPARE(int(quint8(bg[28])) | int(quint8(bg[29])) << 8, 24); // bits per pixel
    QCOMPARE(bg.mid(30, 4), QByteArray(4, '\0'));                 // no compression
    // (6, 2) is the bottom-right pixel of the 7 x 3 picture. Reading it back with the palette
    // colour shows the whole picture was converted, not just the first row.
    QCOMPARE(QImage::fromData(bg).pixelColor(6, 2), QColor(10, 20, 30));
    QCOMPARE(QImage::fromData(bg).size(), QSize(7, 3));
}

void SkinLoaderTest::writeDefaultSkinFailures() {
    PictureWindow window;
    {
        // The skins folder itself is never made here.
        QTemporaryDir bare;
        // The places point into a folder with no skins subfolder, which WriteDefaultSkin must
        // report rather than create.
        const SkinPlaces places((bare.path() + "/").toStdString());
        const std::string error = errorOf([&] { WriteDefaultSkin(window, places); });
        QCOMPARE(error, "Cannot create folder " + places.skinFolder("default") +
                            ": No such file or directory");
        // A failed write leaves nothing behind, not even an empty skins folder.
        QCOMPARE(everything(bare.path()), QStringList{});
    }
    {
        // A skins folder on a read-only disk.
        ProgramFolder program;
        // The skins folder is covered by a read-only tmpfs of 64 KB, so creating skins/default
        // fails with the system's own error text.
        const TmpfsMount readOnly(program.skins(), "size=64k", true);
        // Mounting needs root. Without it the test fails with the reason instead of passing
        // without running these checks.
        if (!readOnly.mounted())
            QFAIL(("cannot mount a read-only tmpfs (run as root): " + readOnly.reason()).c_str());
        QCOMPARE(errorOf([&] { WriteDefaultSkin(window, program.places()); }),
                 "Cannot create folder " + program.places().skinFolder("default") +
                     ": Read-only file system");
    }
    {
        // A write that fails part-way: what was written stays, nothing is half-written, and
        // the next start writes the rest.
        ProgramFolder program;
        const QString folder = program.skins() + "default/";
        std::string error;
        {
            // The injected fault makes a write fail with ENOSPC. It is scoped so the second
            // WriteDefaultSkin call below runs with no fault.
            platform::ScopedFault fault(40, ENOSPC, true);
            error = errorOf([&] { WriteDefaultSkin(window, program.places()); });
        }
        // The report names the file being written inside skins/default and ends with the system's
        // text for ENOSPC.
        QVERIFY2(error.starts_with("Cannot write the file " + folder.toStdString()) &&
                     error.ends_with(": No space left on device"),
                 error.c_str());
        const QStringList partial = everything(folder);
        QVERIFY(partial.size() < defaultFiles.size());
        for (const QString& name : partial) {
            QVERIFY2(defaultFiles.contains(name), qPrintable(name));
            // Every file left is whole: a picture that loads, or skin.cfg. A partly written file
            // would fail to load here.
            QVERIFY(!QImage(folder + name).isNull() || name == "skin.cfg");
        }
        // A second run fills in the rest. Files already written count as present and are not
        // rewritten.
        WriteDefaultSkin(window, program.places());
        QCOMPARE(everything(folder), defaultFiles);
    }
}

void SkinLoaderTest::writeDefaultSkinLeavesWhatIsNotAFileAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    // Each odd entry kind from the fixtures is tried under one picture name and under skin.cfg, as
    // two separate rows.
    for (const QString& kind : oddKinds)
        for (const char* name : {"menu.bmp", "skin.cfg"})
            QTest::addRow("%s as %s", qPrintable(kind), name) << kind << QString(name);
}

void SkinLoaderTest::writeDefaultSkinLeavesWhatIsNotAFileAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    ProgramFolder program;
    PictureWindow window;
    const QString folder = program.skins() + "default/";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeOddEntry(folder + name, kind));
    // The entry's kind is recorded before the write, to check afterwards that it was not replaced,
    // followed or removed.
    const std::string before = entryKind(folder + name);
    // Something that is not a regular file in a default file's place counts as present. The write
    // neither reports it nor replaces it.
    QCOMPARE(errorOf([&] { WriteDefaultSkin(window, program.places()); }), std::string());
    QCOMPARE(entryKind(folder + name), before);
    // Every other default file is still written as a regular file.
    for (const QString& other : defaultFiles)
        if (other != name)
            QCOMPARE(entryKind(folder + other), std::string("file"));
}

void SkinLoaderTest::loadSkinFillsEverySlot() {
    ProgramFolder program;
    PictureWindow window;
    // Every slot of skins/red is a red picture; 55 x 22 is the size the fixture gives, which
    // reaches the menu control below.
    makeFlatSkin(program.skins() + "red", Qt::red, {55, 22});
    LoadSkin(window, program.places().skinFolder("red"));
    // Each control of each slot must show red, including controls that share a slot's picture.
    for (const PictureSlot& slot : pictureSlots())
        for (const char* name : slot.controls)
            QCOMPARE(window.colour(name), QColor(Qt::red));
    // The buttons show their released pictures; the menu takes its picture's size.
    QCOMPARE(window.box("copyimg")->picture().cacheKey(),
             window.box("copyunpressed")->picture().cacheKey());
    QCOMPARE(window.box("restoreimg")->picture().cacheKey(),
             window.box("restunpressed")->picture().cacheKey());
    QCOMPARE(window.box("menub")->size(), QSize(55, 22));
    // The background box's size is not changed by the skin; only the menu control takes its
    // picture's size.
    QCOMPARE(window.box("bgimg")->size(), QSize(20, 10));
}

void SkinLoaderTest::loadSkinWithFewerLines_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("changed"); // slots that take the skin's picture
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("description only") << 5 << 0;
    QTest::newRow("up to the copy button") << 8 << 3;
    QTest::newRow("no quit line") << 12 << 7;
}

void SkinLoaderTest::loadSkinWithFewerLines() {
    QFETCH(int, lines);
    QFETCH(int, changed);
    ProgramFolder program;
    PictureWindow window;
    QStringList config = descriptionLines("short");
    std::map<QString, QByteArray> files;
    for (const PictureSlot& slot : pictureSlots()) {
        config << slot.fileName;
        files[slot.fileName] = flatBmp(Qt::green);
    }
    // The config is cut to its first `lines` lines, while every picture file stays on disk. Only
    // the missing line can therefore stop the load.
    makeSkin(program.skins() + "short", config.mid(0, lines), files);
    const std::string folder = program.places().skinFolder("short");
    const std::string error = errorOf([&] { LoadSkin(window, folder); });
    // The slot at index `changed` is the first one without a line. With changed = 3, the report
    // names that slot's data line and description.
    const PictureSlot& stopped = pictureSlots()[std::size_t(changed)];
    QCOMPARE(error, "Cannot load skin " + folder + ": skin.cfg has no data line " +
                        std::to_string(stopped.dataLine) + " (" + stopped.what + ")");
    int slotIndex = 0;
    for (const PictureSlot& slot : pictureSlots()) {
        for (const char* name : slot.controls)
            QCOMPARE(window.colour(name),
                     slotIndex < changed ? QColor(Qt::green) : window.builtIn(name));
        ++slotIndex;
    }
}

void SkinLoaderTest::hostileSkins_data() {
    // Only a null config leaves the usual skin.cfg built below. A non-null config, even an empty
    // one, overwrites it.
    QTest::addColumn<QByteArray>("config"); // empty: the usual one, naming bg.bmp first
    QTest::addColumn<QByteArray>("background");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");

    const QByteArray red = paletteOf({Qt::black, Qt::red});
    const QByteArray good = flatBmp(Qt::red, {6, 4});
    QTest::newRow("24-bit") << QByteArray() << good << int(Loads) << QSize(6, 4) << QColor(Qt::red);
    // Only the first 20 bytes of a valid 24-bit file are kept, which cuts the header short.
    QTest::newRow("truncated header")
        << QByteArray() << good.left(20) << int(Refused) << QSize() << QColor();
    QTest::newRow("truncated pixel data")
        << QByteArray() << good.left(good.size() - 30) << int(Refused) << QSize() << QColor();
    // 65535 x 65535 is about 4.29 billion pixels, with a header and no pixel data.
    QTest::newRow("65535 x 65535") << QByteArray() << rawBmp(65535, 65535, 24, 0, {}, {})
                                   << int(Refused) << QSize() << QColor();
    QTest::newRow("zero width") << QByteArray() << rawBmp(0, 4, 24, 0, {}, {}) << int(Refused)
                                << QSize() << QColor();
    // Rows are stored bottom up, each padded to four bytes; a negative height is top down.
    QTest::newRow("negative height") << QByteArray()
                                     << rawBmp(2, -2, 24, 0, {},
                                               QByteArray::fromHex("0000ff0000ff0000"
                                                                   "ff0000ff00000000"))
                                     << int(Loads) << QSize(2, 2) << QColor(Qt::red);
    QTest::newRow("1-bit") << QByteArray()
                           << rawBmp(2, 2, 1, 0, red, QByteArray::fromHex("0000000080000000"))
                           << int(Loads) << QSize(2, 2) << QColor(Qt::red);
    QTest::newRow("4-bit") << QByteArray()
                           << rawBmp(2, 2, 4, 0, red, QByteArray::fromHex("0000000010000000"))
                           << int(Loads) << QSize(2, 2) << QColor(Qt::red);
    QTest::newRow("8-bit") << QByteArray()
                           << rawBmp(2, 2, 8, 0, red, QByteArray::fromHex("0000000001000000"))
                           << int(Loads) << QSize(2, 2) << QColor(Qt::red);
    // Run-length lines: bottom line two of colour 0; top line one of 1, one of 0; end.
    QTest::newRow("RLE8") << QByteArray()
                          << rawBmp(2, 2, 8, 1, red, QByteArray::fromHex("02000000010101000001"))
                          << int(Loads) << QSize(2, 2) << QColor(Qt::red);
    QTest::newRow("32-bit") << QByteArray()
                            << rawBmp(2, 1, 32, 0, {}, QByteArray::fromHex("0000ff80ff000080"))
                            << int(Loads) << QSize(2, 1) << QColor(Qt::red);
    // A valid PNG saved under the name bg.bmp, to check that a picture in another format is
    // refused even though its data is whole.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        flat({6, 4}, Qt::red).save(&buffer, "PNG");
    }
    QTest::newRow("PNG named .bmp") << QByteArray() << png << int(Refused) << QSize() << QColor();
    // A non-null empty array, so put writes an empty bg.bmp rather than leaving the file out.
    QTest::newRow("empty file") << QByteArray() << QByteArray("") << int(Refused) << QSize()
                                << QColor();
    // This marker makes the test create a folder named bg.bmp instead of a file.
    QTest::newRow("folder named like the picture")
        << QByteArray() << QByteArray("<folder>") << int(Skipped) << QSize() << QColor();
    QTest::newRow("picture outside the skin folder")
        << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n..\\outside.bmp\r\nok.bmp\r\nok.bmp\r\nok.bmp\r\n"
                      "ok.bmp\r\nok.bmp\r\nok.bmp\r\nok.bmp\r\n")
        << QByteArray() << int(Loads) << QSize(3, 3) << QColor(Qt::blue);
    // The explicit length of 10 keeps the embedded zero bytes, which a plain C-string constructor
    // would stop at.
    QTest::newRow("binary skin.cfg") << QByteArray("\x00\xff\x10\r\x9b\x00 \x01\x02", 10)
                                     << QByteArray() << int(Refused) << QSize() << QColor();
    QTest::newRow("skin.cfg without a line end")
        << QByteArray("hive") << QByteArray() << int(Refused) << QSize() << QColor();
    // 50 << 20 is 52,428,800 bytes of '/' with no line end.
    QTest::newRow("skin.cfg of 50 MB")
        << QByteArray(50 << 20, '/') << QByteArray() << int(Refused) << QSize() << QColor();
}

void SkinLoaderTest::hostileSkins() {
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, background);
    QFETCH(int, outcome);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    ProgramFolder program;
    PictureWindow window;
    const QString folder = program.skins() + "hostile";
    QStringList lines = descriptionLines("hostile");
    lines << "bg.bmp";
    for (int i = 7; i <= 13; ++i)
        lines << "ok.bmp";
    makeSkin(folder, lines, {{"ok.bmp", flatBmp(Qt::yellow)}});
    // isNull, not isEmpty: QByteArray() in a row means "keep the usual config".
    if (!config.isNull())
        put(folder + "/skin.cfg", config);
    if (background == "<folder>")
        QVERIFY(QDir(folder).mkdir("bg.bmp"));
    else if (!background.isNull())
        put(folder + "/bg.bmp", background);
    // A blue 3 x 3 picture placed in the skins folder itself, one level above the skin.
    put(program.skins() + "outside.bmp", flatBmp(Qt::blue, {3, 3}));

    const std::string error =
        errorOf([&] { LoadSkin(window, program.places().skinFolder("hostile")); });
    // Every row is checked on the background control and on copypressed, which come from the first
    // and a later data line.
    switch (Outcome(outcome)) {
    case Loads:
        QCOMPARE(error, std::string());
        QCOMPARE(window.box("bgimg")->picture().size(), size);
        QCOMPARE(window.colour("bgimg"), topLeft);
        QCOMPARE(window.colour("copypressed"), QColor(Qt::yellow));
        break;
    // The report must include the skin folder's path; the load stops at the background, so no
    // later slot takes its yellow picture either.
    case Refused:
        // Named in the report; the background and everything after it as they were.
        QVERIFY(!error.empty());
        QVERIFY2(error.find(program.skins().toStdString() + "hostile") != std::string::npos,
                 error.c_str());
        QCOMPARE(window.colour("bgimg"), window.builtIn("bgimg"));
        QCOMPARE(window.colour("copypressed"), window.builtIn("copypressed"));
        break;
    // A folder in the picture's place is passed over without a report. The background keeps its
    // built-in picture while later slots still load.
    case Skipped:
        QCOMPARE(error, std::string());
        QCOMPARE(window.colour("bgimg"), window.builtIn("bgimg"));
        QCOMPARE(window.colour("copypressed"), QColor(Qt::yellow));
        break;
    }
}

void SkinLoaderTest::picturesFarLargerThanAnySkinAreNotDecoded_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fault"); // empty: it loads
    const QByteArray palette = paletteOf({Qt::black, Qt::red});
    // Every refused row below must report this text, with the dimensions filled in through arg().
    const QString far = "it says it is %1 pixels, far larger than any skin's picture";
    // A few bytes of run-length data (end of picture at once) for a picture of 32 million
    // pixels, which the reader would allocate and fill.
    QTest::newRow("RLE4, 4 x 8126468")
        << rawBmp(4, 8126468, 4, 2, palette, QByteArray::fromHex("0001")) << far.arg("4 x 8126468");
    // Bit fields with three masks and no pixel data at all, higher than 2^24.
    QTest::newRow("bit fields, 1 x 17000000")
        << rawBmp(1, 17000000, 32, 3, QByteArray::fromHex("0000ff0000ff0000ff000000"), {})
        << far.arg("1 x 17000000");
    // The report gives the height as 17000000, so the sign of a top-down height is dropped before
    // the check.
    QTest::newRow("top down, 1 x -17000000")
        << rawBmp(1, -17000000, 24, 0, {}, {}) << far.arg("1 x 17000000");
    // One pixel wider than the 4096-wide row that loads below, which puts a limit on width alone.
    QTest::newRow("4097 wide") << rawBmp(4097, 1, 8, 0, palette, QByteArray(4100, '\1'))
                               << far.arg("4097 x 1");
    // Each side is within 4096, but 9,000,000 pixels is refused, while the 8,294,400 pixels of
    // 3840 x 2160 below loads. The total limit therefore lies between these two counts. A 1-bit
    // row of 3000 pixels takes 375 bytes, padded to 376.
    QTest::newRow("3000 x 3000, each side allowed")
        << rawBmp(3000, 3000, 1, 0, palette, QByteArray(376 * 3000, '\0'))
        << far.arg("3000 x 3000");
    QTest::newRow("4096 wide loads")
        << rawBmp(4096, 1, 8, 0, palette, QByteArray(4096, '\1')) << QString();
    // 3840 pixels at 1 bit take 480 bytes per row, already a multiple of four, so no padding is
    // added.
    QTest::newRow("a 4K screen's picture loads")
        << rawBmp(3840, 2160, 1, 0, palette, QByteArray(480 * 2160, '\0')) << QString();
    // Run-length pictures end with their end mark or the end of their last row; the reader
    // draws a stream that stops before either as if it were whole.
    const QString cut = "its pixel data is cut short";
    const QByteArray row = QByteArray::fromHex("04010000"); // four pixels, end of row
    // Four whole rows followed by the end-of-picture mark.
    QTest::newRow("RLE8 whole") << rawBmp(4, 4, 8, 1, palette, row.repeated(4) + "\0\1")
                                << QString();
    // A stream that ends after its last row's end mark counts as whole, as the comment above says.
    QTest::newRow("RLE8, every row ended, no end mark")
        << rawBmp(4, 4, 8, 1, palette, row.repeated(4)) << QString();
    // The last row's pixels are all given but its row end is missing; this also counts as whole.
    QTest::newRow("RLE8, last row full without its end")
        << rawBmp(4, 4, 8, 1, palette, row.repeated(3) + QByteArray::fromHex("0401")) << QString();
    // Only two of the four rows are given, so the stream stops before both the end mark and the
    // end of the last row.
    QTest::newRow("RLE8 cut after two rows") << rawBmp(4, 4, 8, 1, palette, row.repeated(2)) << cut;
    QTest::newRow("RLE8 cut inside a command")
        << rawBmp(4, 4, 8, 1, palette, row.repeated(3) + QByteArray::fromHex("04")) << cut;
    QTest::newRow("RLE8 cut inside a move")
        << rawBmp(4, 4, 8, 1, palette, QByteArray::fromHex("000201")) << cut;
    QTest::newRow("RLE4 pixels as they are")
        << rawBmp(8, 1, 4, 2, palette, QByteArray::fromHex("0008111111110001")) << QString();
    QTest::newRow("RLE4 cut inside pixels as they are")
        << rawBmp(8, 1, 4, 2, palette, QByteArray::fromHex("00081111")) << cut;
    // 500 repetitions give 1000 bytes, far short of a 3840 x 2160 picture. That size passes the
    // size limit, so this row is refused as cut short, not as too large.
    QTest::newRow("a 4K screen's RLE8 picture, 1 KB of it")
        << rawBmp(3840, 2160, 8, 1, palette, QByteArray::fromHex("ff01").repeated(500)) << cut;
    // Bytes 10 to 13 of a BMP file header hold the offset of the pixel data. Setting it to 65535
    // points past the end of this short file.
    QTest::newRow("RLE8 data beyond the file")
        << rawBmp(4, 4, 8, 1, palette, {}).replace(10, 4, QByteArray("\xff\xff\0\0", 4)) << cut;
}

void SkinLoaderTest::picturesFarLargerThanAnySkinAreNotDecoded() {
    QFETCH(QByteArray, file);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = dir.path() + "/bg.bmp";
    put(path, file);
    // loadBmp is called directly, without a window or skin, so the result depends only on the
    // file's bytes.
    const std::string error = errorOf([&] { loadBmp(path.toStdString()); });
    if (fault.isEmpty())
        QCOMPARE(error, std::string());
    else
        QVERIFY2(error.starts_with("Cannot load picture " + path.toStdString() + ": " +
                                   fault.toStdString()),
                 error.c_str());
}

// Eight pictures for a 4K screen would cost hundreds of megabytes held at full size: each is
// kept at most as large as the window that shows it, and still shows as it would.
void SkinLoaderTest::noPictureIsKeptLargerThanTheWindow() {
    ProgramFolder program;
    PictureWindow window;
    // The window's size sets the largest size any kept picture may have in this test.
    window.resize(676, 393);
    const QString folder = program.skins() + "huge";
    QStringList lines = descriptionLines("huge");
    for (int i = 6; i <= 13; ++i)
        lines << "huge.bmp";
    // Red pixels all over but for a white top-left corner, which is in the file's last row.
    QByteArray pixels(480 * 2160, '\xff');
    // 480 * 2159 is the first byte of the last stored row. Rows are stored bottom up, so this is
    // the top row. 0x7f clears only that byte's high bit, making the top-left pixel palette entry
    // 0 (white) and the other seven pixels in that byte red.
    pixels[480 * 2159] = '\x7f';
    makeSkin(folder, lines,
             {{"huge.bmp", rawBmp(3840, 2160, 1, 0, paletteOf({Qt::white, Qt::red}), pixels)}});
    QCOMPARE(errorOf([&] { LoadSkin(window, program.places().skinFolder("huge")); }),
             std::string());
    for (const PictureSlot& slot : pictureSlots())
        for (const char* name : slot.controls) {
            const QPixmap& picture = window.box(name)->picture();
            // Each control's picture, including controls that share a slot, must fit within 676 x
            // 393.
            QVERIFY2(picture.width() <= 676 && picture.height() <= 393, name);
            // The bottom-right pixel stays red whether a picture was scaled or cut, so this check
            // holds for both.
            QCOMPARE(picture.toImage().pixelColor(picture.width() - 1, picture.height() - 1),
                     QColor(Qt::red));
        }
    // Scaled where it is stretched anyway; cut where it is drawn as it is, from its corner.
    QCOMPARE(window.box("bgimg")->picture().size(), QSize(676, 393));
    const QImage quit = window.box("quitimg")->picture().toImage();
    QCOMPARE(quit.size(), QSize(676, 393));
    // A cut from the corner keeps the single white pixel at (0, 0) and red right next to it.
    // Scaling 3840 pixels down to 676 would not keep that one-pixel edge exactly.
    QCOMPARE(quit.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(quit.pixelColor(1, 0), QColor(Qt::red));
    // The menu takes its picture's size, so after the cut it is the window's size too.
    QCOMPARE(window.box("menub")->size(), QSize(676, 393));
}

void SkinLoaderTest::startupStep_data() {
    QTest::addColumn<QByteArray>("currentSkin"); // null: no currentskin.cfg
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<QString>("shown");  // the skin on the window: "" for the built-in pictures
    QTest::addColumn<bool>("quitShown"); // the quit control shows that skin too
    QTest::addColumn<bool>("defaultWritten");
    QTest::addColumn<QString>("error");

    // With no currentskin.cfg nothing is chosen, the built-in pictures stay, and the default skin
    // is not written.
    QTest::newRow("no currentskin.cfg")
        << QByteArray() << "" << false << "" << false << false << "";
    // Choosing default sets DefaultSkinActive and keeps the built-in pictures. The darkGray
    // pictures in the default folder must not be shown.
    QTest::newRow("default") << QByteArray("default\r\n") << "default" << true << "" << false
                             << true << "";
    // Folder names are compared exactly, so "Default" is an ordinary skin with its own darkCyan
    // pictures.
    QTest::newRow("Default names a folder")
        << QByteArray("Default\r\n") << "Default" << false << "Default" << true << true << "";
    QTest::newRow("a skin") << QByteArray("blue\r\n") << "blue" << false << "blue" << true << true
                            << "";
    QTest::newRow("second line has no effect")
        << QByteArray("blue\r\ndefault\r\n") << "blue" << false << "blue" << true << true << "";
    // The skin loads except for its quit picture, which was removed; the quit control keeps its
    // built-in picture without an error.
    QTest::newRow("skin without quit picture")
        << QByteArray("noquit\r\n") << "noquit" << false << "noquit" << false << true << "";
    // A missing skin folder or missing skin.cfg leaves the built-in pictures with no error, but
    // the default skin is still written.
    QTest::newRow("skin folder missing")
        << QByteArray("gone\r\n") << "gone" << false << "" << false << true << "";
    QTest::newRow("skin folder without skin.cfg")
        << QByteArray("nocfg") << "nocfg" << false << "" << false << true << "";
    QTest::newRow("no line at all") << QByteArray("") << "" << false << "" << false << true << "";
    // The damaged picture's error leaves the step before the default skin is written.
    QTest::newRow("damaged picture stops the step")
        << QByteArray("broken\r\n") << "broken" << false << "" << false << false
        << "Cannot load picture %1skins/broken/bg.bmp";
    // 40000 bytes with no line end. The step reports that the first line is too long instead of
    // using it as a skin name.
    QTest::newRow("first line longer than any path")
        << QByteArray(40000, 'a') << "" << false << "" << false << false
        << "Cannot read the file %1currentskin.cfg: its first line is longer";
}

void SkinLoaderTest::startupStep() {
    QFETCH(QByteArray, currentSkin);
    QFETCH(QString, current);
    QFETCH(bool, defaultActive);
    QFETCH(QString, shown);
    QFETCH(bool, quitShown);
    QFETCH(bool, defaultWritten);
    QFETCH(QString, error);

    ProgramFolder program;
    PictureWindow window;
    const QString skins = program.skins();
    // The default folder holds pictures unlike the built-in ones, which a start with the
    // default skin must not show; its skin.cfg is missing.
    makeFlatSkin(skins + "default", Qt::darkGray);
    // The default folder already holds pictures but no skin.cfg. The step then has to write
    // skin.cfg while keeping the existing darkGray pictures.
    QFile::remove(skins + "default/skin.cfg");
    makeFlatSkin(skins + "Default", Qt::darkCyan);
    makeFlatSkin(skins + "blue", Qt::blue);
    makeFlatSkin(skins + "noquit", Qt::magenta);
    QFile::remove(skins + "noquit/quit.bmp");
    QDir(skins).mkdir("nocfg");
    makeFlatSkin(skins + "broken", Qt::black);
    // A file that starts like a BMP but is not one, so the broken skin fails on its first data
    // line.
    put(skins + "broken/bg.bmp", "BM not really");
    if (!currentSkin.isNull())
        put(program.path() + "currentskin.cfg", currentSkin);
    // everything() lists only the folder's own entries, so comparing it later checks that no skin
    // folder was made or removed.
    const QStringList before = everything(skins);
    const QString defaultFolder = skins + "default/";

    const std::string thrown = errorOf([&] { startupSkinStep(window, program.files()); });
    if (error.isEmpty())
        QCOMPARE(thrown, std::string());
    else
        QVERIFY2(thrown.starts_with(error.arg(program.path()).toStdString()), thrown.c_str());

    QCOMPARE(QString::fromStdString(CurrentSkin), current);
    QCOMPARE(DefaultSkinActive, defaultActive);
    const std::map<QString, QColor> skinColours = {
        {"Default", Qt::darkCyan}, {"blue", Qt::blue}, {"noquit", Qt::magenta}};
    for (const PictureSlot& slot : pictureSlots())
        for (const char* name : slot.controls) {
            const bool fromSkin = !shown.isEmpty() && (slot.dataLine != 13 || quitShown);
            QCOMPARE(window.colour(name), fromSkin ? skinColours.at(shown) : window.builtIn(name));
        }
    QCOMPARE(everything(skins), before);
    QCOMPARE(QFile::exists(defaultFolder + "skin.cfg"), defaultWritten);
    if (defaultWritten) {
        // Only what was missing, from the pictures the window held then.
        QCOMPARE(contentOf(defaultFolder + "skin.cfg").toStdString(), defaultSkinConfig());
        // bg.bmp already existed, so it must still hold darkGray rather than being replaced from
        // the window's pictures.
        QCOMPARE(QImage(defaultFolder + "bg.bmp").pixelColor(0, 0), QColor(Qt::darkGray));
    }
}

void SkinLoaderTest::installedProgramWorksInTheUserFolder() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // The first folder passed to the step holds the skin and currentskin.cfg. The second folder
    // starts out missing.
    const QString share = prefix.path() + "/share/torvex/";
    makeFlatSkin(share + "skins/blue", Qt::blue);
    put(share + "currentskin.cfg", "blue\r\n");
    const QString data = prefix.path() + "/data/torvex/";
    PictureWindow window;
    // The third argument is true here, unlike ProgramFolder::files(); with it, the skin is read
    // from share while writes go to data.
    startupSkinStep(window, {share.toStdString(), data.toStdString(), true});
    QCOMPARE(CurrentSkin, std::string("blue"));
    QCOMPARE(window.colour("bgimg"), QColor(Qt::blue));
    // The shipped files stay as they were; the default skin is written in the user's folder.
    QCOMPARE(everything(share), (QStringList{"currentskin.cfg", "skins"}));
    QCOMPARE(everything(share + "skins"), QStringList{"blue"});
    // A blue entry appears under the data folder as well, next to the default skin that was
    // written there in full.
    QCOMPARE(everything(data + "skins"), (QStringList{"blue", "default"}));
    QCOMPARE(everything(data + "skins/default"), defaultFiles);
}

QTEST_MAIN(SkinLoaderTest)
#include "tst_skinloader.moc"
