// Reading a Wine prefix's system.reg: the value data a program gets, the key it sees, and a
// clear error for a file that is not what Wine writes.

#include "TestFiles.h"
#include "WineRegistryFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace torvex::platform;
using torvex::Error;

using namespace torvex::test;

namespace {

const char* const Header = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n";
// The key as a program passes it, with single backslashes; in the file's section lines every
// backslash in a key name is written doubled, so `[Software\\Fox Interactive\\...]` in the file is
// this key.
const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";

// Copies the value's bytes into a QByteArray so they compare directly against the `data` column
// rows of valueData_data.
QByteArray bytes(const RegistryValue& value) {
    return QByteArray(reinterpret_cast<const char*>(value.data.data()),
                      qsizetype(value.data.size()));
}

// Parses header and body as one whole text; the source name "system.reg" is what every error
// message begins with, as damagedFileNamesTheLine checks.
WineRegistryFile parsed(const QByteArray& body, const char* header = Header) {
    const std::string text = std::string(header) + body.toStdString();
    return WineRegistryFile::parse(text, "system.reg");
}

// The names of a key's values in enumeration order.
QStringList names(const WineRegistryFile& file, const char* key) {
    QStringList result;
    const auto values = file.values(key);
    // An absent key and a key without values both leave the list empty, so callers that must tell
    // them apart test `values()` itself.
    if (values)
        for (const auto& value : *values)
            result << QString::fromStdString(value.name);
    return result;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in `_data` fills the row table for the
// slot of the same name without that suffix, which then runs once per row.
class WineRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void valueData_data();
    void valueData();
    void valuesEnumerateSortedDefaultFirst();
    void keysIgnoreCase();
    void thirtyTwoBitView_data();
    void thirtyTwoBitView();
    void damagedFileNamesTheLine_data();
    void damagedFileNamesTheLine();
    void scanReadsWhatTheWholeParseReads_data();
    void scanReadsWhatTheWholeParseReads();
    void scanLooksOnlyAtTheWantedKey();
    void manyValuesAndRepeatedNames();
    void firstValueIsWhatWineEnumeratesFirst_data();
    void firstValueIsWhatWineEnumeratesFirst();
    void keyInTwoSectionsIsMerged();
    void openReadsThePrefix();
    void openWithoutPrefixOrRegistryFindsNoKey();
    void openDamagedFileThrows();
};

// Each row gives one value line as written in the file, the registry type number it must get, and
// the bytes it must narrow to; type 1 is a plain string, 2 an unexpanded string, 3 binary, 4 a
// dword, 7 a multi-string and 0 none.
void WineRegistryTest::valueData_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data"); // as the "A" functions return it

    // The escapes `\\`, `\"`, `\t` and `\n` each become one byte: the text is 19 bytes, and the
    // 20th is the terminating NUL every string value carries.
    QTest::newRow("plain string, escapes") << QByteArray(R"("v"="C:\\Games\\AvP \"1\"\tx\n")") << 1u
                                           << QByteArray("C:\\Games\\AvP \"1\"\tx\n", 20);
    // `str:` reads like a plain quoted string: "C:\AvP" is 6 bytes plus the NUL, 7.
    QTest::newRow("str:") << QByteArray(R"("v"=str:"C:\\AvP")") << 1u << QByteArray("C:\\AvP\0", 7);
    // `%ProgramFiles%` stays literal: 18 bytes plus the NUL make 19.
    QTest::newRow("str(2) not expanded") << QByteArray(R"("v"=str(2):"%ProgramFiles%\\AvP")") << 2u
                                         << QByteArray("%ProgramFiles%\\AvP\0", 19);
    // The two `\0` escapes become NUL bytes and the terminator follows: a, 0, b, 0, 0 is 5 bytes.
    QTest::newRow("str(7) multi") << QByteArray(R"("v"=str(7):"a\0b\0")") << 7u
                                  << QByteArray("a\0b\0\0", 5);
    // An octal escape and `\x` escapes of four and of two hex digits each give one character, then
    // the terminator, 4 bytes in all.
    QTest::newRow("octal and \\x")
        << QByteArray(R"("v"="\101\x0042\x43")") << 1u << QByteArray("ABC\0", 4);
    // UTF-8 bytes in the file pass through unchanged: 13 bytes of text, each é taking two, plus
    // the NUL is 14.
    QTest::newRow("utf-8 text") << QByteArray("\"v\"=\"C:\\\\Jeux \xc3\xa9t\xc3\xa9\"") << 1u
                                << QByteArray("C:\\Jeux \xc3\xa9t\xc3\xa9\0", 14);
    // A `\x` escape above ASCII comes out in its UTF-8 form, two bytes here, plus the NUL.
    QTest::newRow("\\x above ascii")
        << QByteArray(R"("v"="\x00e9")") << 1u << QByteArray("\xc3\xa9\0", 3);
    // Even an empty string keeps its terminator, so its data is one byte.
    QTest::newRow("empty string") << QByteArray(R"("v"="")") << 1u << QByteArray("\0", 1);
    // The dword is written in hex digits and stored low byte first: 0x12c gives 2c 01 00 00.
    QTest::newRow("dword") << QByteArray(R"("v"=dword:0000012c)") << 4u
                           << QByteArray("\x2c\x01\0\0", 4);
    // A trailing backslash continues the hex list on the next line, and the blanks leading that
    // line are skipped.
    QTest::newRow("hex continued")
        << QByteArray("\"v\"=hex:01,02,\\\n  03,ff") << 3u << QByteArray("\x01\x02\x03\xff", 4);
    // CR LF line ends work both before a continuation and at the end of the value.
    QTest::newRow("hex continued, CR LF") << QByteArray("\"v\"=hex:01,\\\r\n  02,\\\r\n  03\r\n")
                                          << 3u << QByteArray("\x01\x02\x03", 3);
    // Type 2 data given as hex is UTF-16 text in the file; 43 00 3a 00 00 00 narrows to "C:" and
    // its NUL, 3 bytes.
    QTest::newRow("hex(2) is text")
        << QByteArray(R"("v"=hex(2):43,00,3a,00,00,00)") << 2u << QByteArray("C:\0", 3);
    // A hex list with nothing after the colon gives empty data.
    QTest::newRow("hex(0) none") << QByteArray(R"("v"=hex(0):)") << 0u << QByteArray();
    // The type in `hex(...)` is read as hex, so 100000 is 0x100000; data of a type that is not
    // text is kept byte for byte.
    QTest::newRow("hex(100000) custom")
        << QByteArray(R"("v"=hex(100000):0a)") << 0x100000u << QByteArray("\x0a", 1);
}

void WineRegistryTest::valueData() {
    QFETCH(QByteArray, line);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    // A value after the tested one shows the parser ends the value where it should.
    const WineRegistryFile file =
        parsed("\n[Test] 1700000000\n#time=1da\n" + line + "\n\"w\"=dword:00000001\n");
    const auto values = file.values("Test");
    QVERIFY(values);
    // Both names appearing shows that the number after the key name and the `#time=` line are not
    // taken as values, and that "v" ended before "w" began.
    QCOMPARE(names(file, "Test"), QStringList({"v", "w"}));
    // Index 0 is "v", since names are enumerated in sorted order and "v" sorts before "w".
    const RegistryValue value = narrowRegistryValue(values->at(0).value);
    QCOMPARE(uint(value.type), type);
    QCOMPARE(bytes(value), data);
}

void WineRegistryTest::valuesEnumerateSortedDefaultFirst() {
    const WineRegistryFile file = parsed("\n[Key]\n\"b\"=\"2\"\n\"Path\"=\"p\"\n\"a\"=\"1\"\n"
                                         "@=\"default\"\n\"C\"=\"3\"\n\"PATH\"=\"again\"\n");
    // The default value has the empty name and comes first; "PATH" folds into "Path", keeping the
    // spelling seen first, so there are five names, not six, and "C" sorts between "b" and "Path"
    // without regard to case.
    QCOMPARE(names(file, "Key"), QStringList({"", "a", "b", "C", "Path"}));
    const auto values = file.values("Key");
    // The default value is "@"; a name given twice keeps its last data.
    QCOMPARE(registryText(narrowRegistryValue(values->at(0).value)), std::string("default"));
    // Index 4 is "Path", holding the data of its later "PATH" line.
    QCOMPARE(registryText(narrowRegistryValue(values->at(4).value)), std::string("again"));
}

void WineRegistryTest::keysIgnoreCase() {
    // The section name in the file differs in case from GameKey, and its backslashes are doubled.
    const WineRegistryFile file =
        parsed("\n[SOFTWARE\\\\Fox Interactive\\\\ALIENS versus PREDATOR] 1\n\"x\"=\"y\"\n");
    QCOMPARE(names(file, GameKey), QStringList({"x"}));
    // A trailing backslash in the requested key is accepted.
    QVERIFY(file.values("software\\fox interactive\\aliens versus predator\\"));
    // A key that only holds other keys exists; one with a similar name does not.
    QVERIFY(file.values("Software\\Fox Interactive"));
    QVERIFY(file.values("Software\\Fox Interactive")->empty());
    // Matching goes by whole path parts, so a shorter or longer part at the end finds no key.
    QVERIFY(!file.values("Software\\Fox"));
    QVERIFY(!file.values("Software\\Fox Interactive\\Aliens"));
    QVERIFY(!file.values("Software\\Fox Interactive\\Aliens versus Predator 2"));
}

// Each row gives the header text and which of the two sections the 32-bit view must read.
void WineRegistryTest::thirtyTwoBitView_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("expected");
    const QByteArray base = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n";
    // Only a prefix marked `#arch=win64` sends the 32-bit view to the Wow6432Node copy.
    QTest::newRow("win64 prefix") << base + "\n#arch=win64\n"
                                  << "C:\\32";
    QTest::newRow("win32 prefix") << base + "\n#arch=win32\n"
                                  << "C:\\64";
    // A header without an `#arch` line is read like a win32 prefix.
    QTest::newRow("old prefix, no arch") << base << "C:\\64";
}

void WineRegistryTest::thirtyTwoBitView() {
    QFETCH(QByteArray, header);
    QFETCH(QString, expected);
    const WineRegistryFile file = parsed(
        "\n[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n\"Path\"=\"C:\\\\64\"\n"
        "\n[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1\n"
        "\"Path\"=\"C:\\\\32\"\n",
        header.constData());
    // `keyFor32BitView` picks the Software path the 32-bit view reads, depending on the header's
    // `#arch` line; `values()` then looks that path up like any other.
    const auto values = file.values(file.keyFor32BitView(GameKey));
    QVERIFY(values);
    QCOMPARE(QString::fromStdString(*registryText(narrowRegistryValue(values->at(0).value))),
             expected);
    // Only Software is redirected, and never twice.
    QCOMPARE(file.keyFor32BitView("System\\Setup"), std::string("System\\Setup"));
    QCOMPARE(file.keyFor32BitView("Software\\Wow6432Node\\X"),
             std::string("Software\\Wow6432Node\\X"));
}

// Each row is a damaged text and the start its error message must have: the source name and the
// number of the line at fault, counting from 1.
void WineRegistryTest::damagedFileNamesTheLine_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    const QByteArray h = "WINE REGISTRY Version 2\n\n";
    QTest::newRow("empty file") << QByteArray() << "system.reg, line 0";
    QTest::newRow("no header") << QByteArray("REGEDIT4\n[Key]\n") << "system.reg, line 1";
    QTest::newRow("cut in a string") << h + "[Key]\n\"Path\"=\"C:\\\\Ga"
                                     << "system.reg, line 4";
    QTest::newRow("cut in a key name") << h + "[Software\\\\Fox"
                                       << "system.reg, line 3";
    // Only the prefix "system.reg, line" is checked here, so any line number passes.
    QTest::newRow("cut in hex data") << h + "[Key]\n\"v\"=hex:01,02,\\\n"
                                     << "system.reg, line";
    QTest::newRow("bad hex") << h + "[Key]\n\"v\"=hex:01,0g\n"
                             << "system.reg, line 4";
    QTest::newRow("bad dword") << h + "[Key]\n\"v\"=dword:zz\n"
                               << "system.reg, line 4";
    QTest::newRow("unknown type") << h + "[Key]\n\"v\"=qword:1\n"
                                  << "system.reg, line 4";
    QTest::newRow("no equals sign") << h + "[Key]\n\"v\" \"x\"\n"
                                    << "system.reg, line 4";
    // A value line needs a key section above it to belong to.
    QTest::newRow("value before any key") << h + "\"v\"=\"x\"\n"
                                          << "system.reg, line 3";
    QTest::newRow("garbage line") << h + "[Key]\n\x01\x02garbage\n"
                                  << "system.reg, line 4";
}

void WineRegistryTest::damagedFileNamesTheLine() {
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    try {
        // `parse` must throw `Error` for each row; the message is checked to start with the
        // expected place.
        WineRegistryFile::parse(text.toStdString(), "system.reg");
        QFAIL("a damaged file was accepted");
    } catch (const Error& error) {
        QVERIFY2(QString(error.what()).startsWith(where), error.what());
    }
}

// The one-key scan, fed in pieces of every size, gives what the whole-file parse gives for the
// key: the same values, the same absence, the same error.
void WineRegistryTest::scanReadsWhatTheWholeParseReads_data() {
    QTest::addColumn<QByteArray>("text");
    // A header with CR LF line ends, which the scan must handle like LF.
    const QByteArray h = "WINE REGISTRY Version 2\r\n;; All keys relative to \\\\Machine\r\n\r\n";
    const QByteArray key = "[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n";
    const QByteArray key32 =
        "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1\n";
    QTest::newRow("key among others")
        << h + "[Software\\\\A] 1\n\"x\"=\"1\"\n" + key +
               "\"Path\"=\"C:\\\\AvP\"\n@=\"d\"\n\"b\"=hex:01,\\\n  02\n\n[Software\\\\B] 2\n";
    // The scan is given GameKey but is compared with the whole parse of the key `keyFor32BitView`
    // picks, so here it must follow `#arch=win64` to the Wow6432Node section.
    QTest::newRow("win64 view") << h + "#arch=win64\n\n" + key + "\"Path\"=\"64\"\n" + key32 +
                                       "\"Path\"=\"32\"\n";
    // Only a subkey has values, so the key exists with no values of its own.
    QTest::newRow("only subkeys") << h + "[Software\\\\Fox Interactive\\\\Aliens versus "
                                         "Predator\\\\Sub] 1\n\"x\"=\"1\"\n";
    // A key whose name merely extends the wanted one does not count as that key.
    QTest::newRow("absent") << h + "[Software\\\\Fox Interactive\\\\Aliens versus Predator 2] "
                                   "1\n\"x\"=\"1\"\n";
    // The two sections merge, and "A" replaces "a" while keeping its first spelling.
    QTest::newRow("key given twice")
        << h + key + "\"a\"=\"1\"\n" + key + "\"A\"=\"2\"\n\"b\"=\"3\"\n";
    QTest::newRow("no line break at the end") << h + key + "\"Path\"=dword:00000001";
    QTest::newRow("hex cut at the end") << h + key + "\"v\"=hex:01,\\\n";
    QTest::newRow("damaged value of the key") << h + key + "\"v\"=qword:1\n";
    QTest::newRow("cut in the key name") << h + "[Software\\\\Fox";
    // Brackets inside a value's name and data, blank lines and a hex continuation all come before
    // the cut key name, and none of them may hide that cut.
    QTest::newRow("cut key name after skipped lines")
        << h + "[Software\\\\A] 1\n\"x[1]\"=\"[a]\"\n\n  \t\n\"y\"=hex:01,\\\n  02\n  "
               "[Software\\\\Fox";
    QTest::newRow("key after blank-led lines")
        << h + "[Software\\\\A] 1\n \"x\"=\"1\"\n\t \n \t" + key + "\"Path\"=\"p\"\n";
    QTest::newRow("no header") << QByteArray("REGEDIT4\n") + key;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("value before any key") << h + "\"v\"=\"x\"\n" + key;
    // The scan finds the key's lines by searching for its name: what looks like it elsewhere.
    QTest::newRow("name in other cases")
        << h + "[Software\\\\A] 1\n[SOFTWARE\\\\fox INTERACTIVE\\\\aliens VERSUS predator] 1\n"
               "\"Path\"=\"p\"\n";
    // The key's name inside a quoted value of another key must not start the key.
    QTest::newRow("name in a value of another key")
        << h +
               "[Software\\\\A] 1\n\"x\"=\"[Software\\\\Fox Interactive\\\\Aliens versus "
               "Predator]\"\n" +
               key + "\"Path\"=\"p\"\n";
    // The key's name as the tail of a longer key name must not match.
    QTest::newRow("name inside another key's name")
        << h + "[Software\\\\A] 1\n[Software\\\\Old\\\\Software\\\\Fox Interactive\\\\Aliens "
               "versus Predator] 1\n\"Path\"=\"old\"\n";
    QTest::newRow("subkey before the key, key after")
        << h +
               "[Software\\\\A] 1\n[Software\\\\Fox Interactive\\\\Aliens versus "
               "Predator\\\\Sub] 1\n\"x\"=\"1\"\n" +
               key + "\"Path\"=\"p\"\n[Software\\\\B] 1\n\"y\"=\"2\"\n";
    // `chopped(1)` drops the newline, so the key line is the last text there is.
    QTest::newRow("key line that ends the text")
        << h + "[Software\\\\A] 1\n\"x\"=\"1\"\n" + key.chopped(1);
    // Lines longer than the scan keeps of a line it does not need whole.
    const QByteArray longPart(70000, 'k');
    QTest::newRow("first key's line over 64 KiB")
        << h + "[Software\\\\" + longPart + "] 1\n\"x\"=\"1\"\n" + key + "\"Path\"=\"p\"\n";
    QTest::newRow("other key's line over 64 KiB naming the key late")
        << h + "[Software\\\\A] 1\n[Software\\\\" + longPart +
               "\\\\Fox Interactive\\\\Aliens versus Predator] 1\n" + key + "\"Path\"=\"p\"\n";
    QTest::newRow("name over 64 KiB below the key")
        << h +
               "[Software\\\\A] 1\n[Software\\\\Fox Interactive\\\\Aliens versus "
               "Predator\\\\" +
               longPart + "] 1\n\"x\"=\"1\"\n";
    QTest::newRow("key line with a tail over 64 KiB")
        << h + "[Software\\\\A] 1\n" + key.chopped(1) + " " + longPart + "\n\"Path\"=\"p\"\n";
    // The key's values come from three sections, one of them split by a hex continuation.
    QTest::newRow("key in three sections") << h + key + "\"b\"=\"1\"\n[Software\\\\A] 1\n" + key +
                                                  "\"B\"=\"2\"\n\"a\"=hex:01,\\\n 02\n" + key +
                                                  "@=\"d\"\n";
}

void WineRegistryTest::scanReadsWhatTheWholeParseReads() {
    QFETCH(QByteArray, text);
    std::optional<std::vector<WineRegistryFile::Value>> expected;
    std::string expectedError;
    try {
        // The whole-file parse sets the expectation: either the values of the key the 32-bit view
        // picks (possibly none), or the text of the error it throws.
        const WineRegistryFile file = WineRegistryFile::parse(text.toStdString(), "system.reg");
        expected = file.values(file.keyFor32BitView(GameKey));
    } catch (const Error& error) {
        expectedError = error.what();
    }
    // Piece sizes cut the text at every kind of boundary; the last size feeds it in one piece, and
    // std::max keeps that step at least 1.
    for (const qsizetype size : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(64),
                                 std::max<qsizetype>(text.size(), 1)}) {
        const QString where = QString("pieces of %1").arg(size);
        // A new scan for each size, so no state carries over from the previous feeding.
        WineRegistryKeyScan scan(GameKey, "system.reg");
        try {
            for (qsizetype at = 0; at < text.size(); at += size)
                scan.feed(std::string_view(text.constData() + at,
                                           std::size_t(std::min(size, text.size() - at))));
            const auto values = scan.finish();
            // Reaching this line means the scan did not throw, so the whole parse must not have
            // thrown either.
            QVERIFY2(expectedError.empty(), qPrintable(where + ": no error"));
            QCOMPARE(values.has_value(), expected.has_value());
            if (!values)
                continue;
            QCOMPARE(values->size(), expected->size());
            for (std::size_t i = 0; i < values->size(); ++i) {
                QCOMPARE(values->at(i).name, expected->at(i).name);
                QCOMPARE(values->at(i).value.type, expected->at(i).value.type);
                QCOMPARE(values->at(i).value.data, expected->at(i).value.data);
            }
        } catch (const Error& error) {
            // If the scan throws, the whole parse must have thrown too, with the very same
            // message.
            QVERIFY2(!expectedError.empty(), qPrintable(where + ": " + error.what()));
            QCOMPARE(std::string(error.what()), expectedError);
        }
        // Keeping the first value alone reads it alike; it looks at no other value's data, so
        // only a text the whole parse reads is held to this.
        if (!expectedError.empty())
            continue;
        // `Keep::First` keeps only the value enumerated first, fed the same pieces.
        WineRegistryKeyScan first(GameKey, "system.reg", WineRegistryKeyScan::Keep::First);
        for (qsizetype at = 0; at < text.size(); at += size)
            first.feed(std::string_view(text.constData() + at,
                                        std::size_t(std::min(size, text.size() - at))));
        const auto values = first.finish();
        QCOMPARE(values.has_value(), expected.has_value());
        if (!values)
            continue;
        // At most one value is kept, and none when the key has no values.
        QCOMPARE(values->size(), std::min<std::size_t>(expected->size(), 1));
        if (!values->empty()) {
            QCOMPARE(values->front().name, expected->front().name);
            QCOMPARE(values->front().value.data, expected->front().value.data);
        }
    }
}

// Damage and size elsewhere in the file do not matter to the one key read, nor do other keys'
// names; a line that names the key is read, and held to a length.
void WineRegistryTest::scanLooksOnlyAtTheWantedKey() {
    const std::string h = "WINE REGISTRY Version 2\n\n";
    const std::string key = "[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n";
    // This section has an unknown type, a garbage line and a 3 MiB value (3 << 20 bytes), all of
    // which the scan must pass over without error.
    const std::string other = "[Software\\\\Other] 1\n\"x\"=qword:bad\n\x01garbage\n\"v\"=\"" +
                              std::string(3 << 20, 'a') + "\"\n";
    WineRegistryKeyScan scan(GameKey, "system.reg");
    // The damaged section comes both before and after the wanted key.
    scan.feed(h + other + key + "\"Path\"=\"C:\\\\AvP\"\n" + other);
    const auto values = scan.finish();
    QVERIFY(values);
    QCOMPARE(values->size(), std::size_t(1));
    QCOMPARE(*registryText(narrowRegistryValue(values->at(0).value)), std::string("C:\\AvP"));

    WineRegistryKeyScan otherNames(GameKey, "system.reg");
    // A 128 KiB key name (1 << 17 bytes) and a key line with no closing bracket stand before the
    // key without stopping the scan.
    otherNames.feed(h + "[Software\\\\A] 1\n[Software\\\\" + std::string(1 << 17, 'k') +
                    "] 1\n[Software\\\\Cut\n" + key + "\"Path\"=\"p\"\n");
    const auto found = otherNames.finish();
    QVERIFY(found);
    QCOMPARE(found->size(), std::size_t(1));

    // A name far longer than the 64 KiB kept of another key's line is still below the key.
    const std::string longName = "[Software\\\\Fox Interactive\\\\Aliens versus Predator\\\\" +
                                 std::string(1 << 17, 'k') + "] 1\n";
    // The long name is fed once in 4096-byte pieces and once in pieces larger than the name.
    for (const std::size_t piece : {std::size_t(4096), longName.size() + 100}) {
        WineRegistryKeyScan longScan(GameKey, "system.reg");
        const std::string text = h + "[Software\\\\A] 1\n" + longName + key + "\"Path\"=\"p\"\n";
        for (std::size_t at = 0; at < text.size(); at += piece)
            longScan.feed(std::string_view(text).substr(at, piece));
        const auto read = longScan.finish();
        QVERIFY(read);
        QCOMPARE(read->size(), std::size_t(1));
    }

    // The wanted key is kept in memory, so it has a bound of its own.
    WineRegistryKeyScan huge(GameKey, "system.reg");
    try {
        huge.feed(h + key + "\"v\"=\"");
        // Seventeen 1 MiB pieces inside one open string value push the kept key past its 16 MiB
        // bound.
        const std::string piece(1 << 20, 'v');
        // The error may come from `feed` or from `finish`; both calls sit inside the try block.
        for (int i = 0; i < 17; ++i)
            huge.feed(piece);
        huge.finish();
        QFAIL("a key of 17 MiB was read");
    } catch (const Error& error) {
        QVERIFY2(QString(error.what()).contains("16 MiB"), error.what());
    }
}

// Many values with names repeated in other cases: the first spelling, the last data, sorted.
void WineRegistryTest::manyValuesAndRepeatedNames() {
    std::string text = "WINE REGISTRY Version 2\n\n[Software\\\\Fox Interactive\\\\Aliens versus "
                       "Predator] 1\n";
    const int count = 3000;
    // Names are written in descending order, Name2999 down to Name0, each holding the dword i %
    // 10.
    for (int i = count - 1; i >= 0; --i)
        text += "\"Name" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    // Every third name (NAME0, NAME3, ...) appears again in capitals with string data: 1000
    // repeats, so the count stays 3000.
    for (int i = 0; i < count; i += 3)
        text += "\"NAME" + std::to_string(i) + "\"=\"again\"\n";
    // The first pass uses the whole parse, the second the scan; both must agree on every check.
    for (int scanned = 0; scanned < 2; ++scanned) {
        std::optional<std::vector<WineRegistryFile::Value>> values;
        if (scanned) {
            WineRegistryKeyScan scan(GameKey, "system.reg");
            scan.feed(text);
            values = scan.finish();
        } else {
            values = WineRegistryFile::parse(text, "system.reg").values(GameKey);
        }
        QVERIFY(values);
        QCOMPARE(values->size(), std::size_t(count));
        // "Name0" keeps the spelling written first, but takes the data "again" from its later
        // "NAME0" line.
        QCOMPARE(values->front().name, std::string("Name0"));
        QCOMPARE(registryText(narrowRegistryValue(values->front().value)), std::string("again"));
        // 1 is no multiple of 3, so Name1 keeps its dword.
        QCOMPARE(values->at(1).name, std::string("Name1"));
        QCOMPARE(values->at(1).value.type, std::uint32_t(RegistryType::Dword));
        // Names sort as text, not as numbers: "Name999" is greater than "Name2999" because '9' is
        // greater than '2', so it comes last.
        QCOMPARE(values->back().name, std::string("Name999"));
    }
}

// The value a program gets at enumeration index 0, with only that one kept: the least name
// without regard to case, the default value before all, a repeated name's last data. Data of
// values that come later in that order is not read at all, damaged or not.
void WineRegistryTest::firstValueIsWhatWineEnumeratesFirst_data() {
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("in file order")
        << QByteArray("\"Path\"=\"p\"\n\"Zed\"=\"z\"\n") << QByteArray("Path") << QByteArray("p");
    QTest::newRow("least name last") << QByteArray("\"c\"=\"3\"\n\"b\"=\"2\"\n\"a\"=\"1\"\n")
                                     << QByteArray("a") << QByteArray("1");
    QTest::newRow("case ignored") << QByteArray("\"b\"=\"2\"\n\"A\"=\"1\"\n\"a0\"=\"0\"\n")
                                  << QByteArray("A") << QByteArray("1");
    // "!" and " " both sort before letters, yet the default value, with its empty name, still
    // comes first.
    QTest::newRow("default value first")
        << QByteArray("\"!\"=\"x\"\n@=\"d\"\n\" \"=\"s\"\n") << QByteArray("") << QByteArray("d");
    QTest::newRow("repeated name: first spelling, last data")
        << QByteArray("\"Path\"=\"1\"\n\"x\"=\"x\"\n\"PATH\"=\"2\"\n\"path\"=\"3\"\n")
        << QByteArray("Path") << QByteArray("3");
    // Only "a" is read; the unknown type, the bad hex with its continuations and the empty dword
    // all belong to later values, and none raises an error.
    QTest::newRow("later values' data not read")
        << QByteArray("\"a\"=\"1\"\n\"b\"=qword:1\n\"c\"=hex:zz,\\\n  [x,\\\n  yy\n\"d\"=dword:\n")
        << QByteArray("a") << QByteArray("1");
    // The later value's hex continuation must be skipped as part of that value, not taken as a
    // line of its own.
    QTest::newRow("hex of a later value, then the first")
        << QByteArray("\"z\"=hex(2):41,00,\\\n  42,00,00,00\n\"y\"=\"y\"\n") << QByteArray("y")
        << QByteArray("y");
    // The first value's hex(2) data spans a continuation line and narrows to "A".
    QTest::newRow("first value in hex")
        << QByteArray("\"z\"=\"z\"\n\"a\"=hex(2):41,00,\\\n  00,00\n") << QByteArray("a")
        << QByteArray("A");
}

void WineRegistryTest::firstValueIsWhatWineEnumeratesFirst() {
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, text);
    // The following key holds an "a" that would sort before most of the expected names, so picking
    // it would show values leaking across sections.
    const std::string file = std::string(Header) +
                             "\n[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n" +
                             values.toStdString() + "[Software\\\\B] 1\n\"a\"=\"other key\"\n";
    WineRegistryKeyScan scan(GameKey, "system.reg", WineRegistryKeyScan::Keep::First);
    scan.feed(file);
    const auto read = scan.finish();
    QVERIFY(read);
    QCOMPARE(read->size(), std::size_t(1));
    QCOMPARE(QByteArray::fromStdString(read->front().name), name);
    QCOMPARE(registryText(narrowRegistryValue(read->front().value)), text.toStdString());
}

// Wine loads a key written twice as one, a later value replacing an earlier one of its name;
// "reg query" then shows the second section's path.
void WineRegistryTest::keyInTwoSectionsIsMerged() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    EnvironmentGuard guard("WINEPREFIX");
    // `openMachineKey` reads system.reg from the directory that WINEPREFIX names.
    qputenv("WINEPREFIX", prefix.path().toLocal8Bit());
    QFile reg(prefix.filePath("system.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    const QByteArray key = "[Software\\\\Fox Interactive\\\\Aliens versus Predator] 1\n";
    reg.write(QByteArray(Header) + "\n" + key +
              "\"Path\"=\"C:\\\\First\"\n\"Version\"=dword:1\n\n" +
              "[Software\\\\Other] 1\n\"Path\"=\"C:\\\\Other\"\n\n" + key +
              "\"Path\"=\"C:\\\\Second\"\n\"Zone\"=dword:2\n");
    reg.close();
    const auto opened = openMachineKey(GameKey);
    QVERIFY(opened);
    // The first value is "Path" (it sorts before "Version" and "Zone"), and its data comes from
    // the second section.
    QCOMPARE(registryText(*opened->firstValue()), std::string("C:\\Second"));
    // The value names of both sections are united into one sorted list.
    QCOMPARE(opened->valueNames(), (std::vector<std::string>{"Path", "Version", "Zone"}));
    QCOMPARE(registryText(*opened->value("Path")), std::string("C:\\Second"));
}

void WineRegistryTest::openReadsThePrefix() {
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    EnvironmentGuard guard("WINEPREFIX");
    qputenv("WINEPREFIX", prefix.path().toLocal8Bit());
    QFile reg(prefix.filePath("system.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    // A win64 prefix holding only the Wow6432Node copy: opening GameKey finds it, so
    // `openMachineKey` reads through the 32-bit view.
    reg.write(QByteArray(Header) +
              "\n#arch=win64\n\n"
              "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1\n"
              "\"Path\"=\"C:\\\\Program Files (x86)\\\\AvP\"\n\"Version\"=dword:00000001\n");
    reg.close();

    const auto key = openMachineKey(GameKey);
    QVERIFY(key);
    QCOMPARE(key->valueNames(), (std::vector<std::string>{"Path", "Version"}));
    QCOMPARE(registryText(*key->firstValue()), std::string("C:\\Program Files (x86)\\AvP"));
    const auto path = key->value("Path");
    QVERIFY(path);
    QCOMPARE(registryText(*path), std::string("C:\\Program Files (x86)\\AvP"));
    // `registryText` gives no text for a dword value.
    QVERIFY(!registryText(*key->value("Version")));
    QVERIFY(!key->value("Missing"));
    // A key that is absent opens to nothing rather than throwing.
    QVERIFY(!openMachineKey("Software\\Fox Interactive\\Other"));
}

// The key not opening "for whatever reason": the search shows its message and goes on.
void WineRegistryTest::openWithoutPrefixOrRegistryFindsNoKey() {
    QTemporaryDir home;
    EnvironmentGuard guardPrefix("WINEPREFIX");
    EnvironmentGuard guardHome("HOME");
    qunsetenv("WINEPREFIX");
    // With no WINEPREFIX set and HOME pointing to an empty directory, no key is found.
    qputenv("HOME", home.path().toLocal8Bit());
    QVERIFY(openMachineKey(GameKey) == nullptr);
    // A prefix folder without its registry file.
    QVERIFY(QDir(home.path()).mkpath(".wine/drive_c"));
    QVERIFY(openMachineKey(GameKey) == nullptr);
    // `openMachineKeyIn` also finds nothing for a directory that does not exist.
    QVERIFY(!openMachineKeyIn(home.filePath("elsewhere").toStdString(), GameKey));
}

void WineRegistryTest::openDamagedFileThrows() {
    QTemporaryDir prefix;
    EnvironmentGuard guard("WINEPREFIX");
    qputenv("WINEPREFIX", prefix.path().toLocal8Bit());
    // Cut off where a crash while writing would leave it.
    QFile reg(prefix.filePath("system.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(QByteArray(Header) + "\n[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Alie");
    reg.close();
    try {
        openMachineKey(GameKey);
        QFAIL("a damaged file opened");
    } catch (const Error& error) {
        // When the file is opened, the message names the file's full path rather than just
        // "system.reg".
        QVERIFY2(QString(error.what()).contains(prefix.filePath("system.reg") + ", line 4"),
                 error.what());
    }
}

// `QTEST_APPLESS_MAIN` runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(WineRegistryTest)
#include "tst_wineregistry.moc"
