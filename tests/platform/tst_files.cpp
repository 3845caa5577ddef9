// The file operations on real folders: what is listed, how text is read, and that a replace
// leaves the target wholly old or wholly new, whatever fails and wherever.

#include "ReasonOf.h"
#include "TestFiles.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvex::platform;
using torvex::Error;
using Names = std::vector<std::string>;

// Names is used as a QTest data column type; declaring it as a metatype lets addColumn, the row
// streams and QFETCH carry a std::vector<std::string>.
Q_DECLARE_METATYPE(Names)

using namespace torvex::test;

namespace {

// Program paths are Windows-form: the folder and the name joined by a backslash.
std::string join(const QTemporaryDir& dir, const char* name) {
    // Appends a backslash and the name to the host folder path as it stands, so a folder /tmp/abc
    // and skin.cfg give /tmp/abc\skin.cfg; the tests below expect the functions under test to read
    // that backslash as a folder step.
    return dir.path().toStdString() + "\\" + name;
}

// The process's open file descriptors, the one that lists them included.
long openDescriptors() {
    using std::filesystem::directory_iterator;
    // The directory_iterator itself holds one descriptor on /proc/self/fd while counting, so every
    // count is one high; comparing two counts taken the same way cancels it out.
    return long(std::distance(directory_iterator("/proc/self/fd"), directory_iterator()));
}

// Byte i is seed + 7i + i/251, truncated to char. Since 7 is odd, 7i alone would repeat every 256
// bytes; the i/251 term shifts each later stretch, so a shifted, cut or doubled copy fails a
// comparison. For seed 'h' (104): i=0 gives 104, i=1 gives 111, and i=251 gives 104+1757+1 = 1862,
// which wraps to 70. A size of 0 gives an empty array.
QByteArray pattern(int size, char seed) {
    // Qt::Uninitialized skips zero filling because the loop sets every byte.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 7 + i / 251);
    return data;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name, and init and cleanup run around every test function.
class FilesTest : public QObject {
    Q_OBJECT
private slots:
    // Records the starting folder, because changeDirectoryEntersOrThrows moves the whole process.
    void init();
    // Runs after every test, even one that stopped at a failed check. It disarms any fault
    // injection and returns to the starting folder, so the next test starts from the same state.
    void cleanup();

    void existence_data();
    void existence();
    void changeDirectoryEntersOrThrows();
    void listFilesMatchesMaskAndSkipsHidden_data();
    void listFilesMatchesMaskAndSkipsHidden();
    void listDirectoriesSkipsFilesAndHidden();
    void listingAMissingFolderThrows();
    void readLinesSplitsAtEveryBreak_data();
    void readLinesSplitsAtEveryBreak();
    void readAndWriteWholeFiles();
    void readsRefuseWhatIsNoPlainFile_data();
    void readsRefuseWhatIsNoPlainFile();
    void firstLine_data();
    void firstLine();
    void firstLineIsReadNoFurther();
    void deleteAndCreate();

    void copyReplacesTheWholeFile_data();
    void copyReplacesTheWholeFile();
    void failedCopyLeavesTargetAlone_data();
    void failedCopyLeavesTargetAlone();
    void faultAtEveryStepOfAReplace_data();
    void faultAtEveryStepOfAReplace();
    void fullDiskLeavesTargetAlone();
    void readOnlyFolderIsRefused();
    void readOnlyFileIsKept_data();
    void readOnlyFileIsKept();
    void immutableTargetIsKept();
    void copyKeepsModeOwnerAndTime_data();
    void copyKeepsModeOwnerAndTime();
    void staleTemporariesGoLockedOnesStay();
    void namesEqualButForCaseAreRefused_data();
    void namesEqualButForCaseAreRefused();
    void noDescriptorOutlivesAnOperation_data();
    void noDescriptorOutlivesAnOperation();

private:
    // Set by init and used by cleanup to undo any change of the process's current folder.
    QString m_startDir;
};

void FilesTest::init() {
    m_startDir = QDir::currentPath();
}

void FilesTest::cleanup() {
    FaultInjection::disarm();
    QDir::setCurrent(m_startDir);
}

// Each row names something relative to a fresh folder holding temple.rif, .hidden and the folder
// skins, and gives the expected answers of fileExists and directoryExists. A name starting with a
// dot still counts as a file here, and a path that goes on through a regular file is neither a
// file nor a folder.
void FilesTest::existence_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << "temple.rif" << true << false;
    QTest::newRow("hidden file") << ".hidden" << true << false;
    QTest::newRow("folder") << "skins" << false << true;
    QTest::newRow("missing") << "fall.rif" << false << false;
    QTest::newRow("through a file") << "temple.rif\\x" << false << false;
}

void FilesTest::existence() {
    QFETCH(QString, name);
    QFETCH(bool, file);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    put(dir.filePath("temple.rif"), "x");
    put(dir.filePath(".hidden"), "x");
    QVERIFY(QDir(dir.path()).mkdir("skins"));
    // Built the same way as join, with the row's name after the backslash.
    const std::string path = dir.path().toStdString() + "\\" + name.toStdString();
    QCOMPARE(fileExists(path), file);
    QCOMPARE(directoryExists(path), folder);
    // On every row, an empty path is neither a file nor a folder.
    QVERIFY(!fileExists(""));
    QVERIFY(!directoryExists(""));
}

void FilesTest::changeDirectoryEntersOrThrows() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("AvP_Rifs"));
    // This moves the process's current folder; init and cleanup put it back.
    changeDirectory(join(dir, "AvP_Rifs"));
    // canonicalFilePath resolves links in the temporary folder's path, so currentDirectory is
    // expected to report the resolved host form.
    QCOMPARE(QString::fromStdString(currentDirectory()),
             QFileInfo(dir.filePath("AvP_Rifs")).canonicalFilePath());

    // Two bad inputs are tried: a folder that does not exist, and an empty name.
    for (const std::string& bad : {join(dir, "gone"), std::string()}) {
        try {
            changeDirectory(bad);
            // Reaching this line means the change succeeded, which fails the test.
            QFAIL(("entered " + bad).c_str());
        } catch (const Error& e) {
            // The report names what failed, where, and why.
            const QString what = e.what();
            // For a named folder, the message gives the Windows-form name followed by the host
            // path in parentheses, for example /tmp/abc\gone (/tmp/abc/gone). For an empty name it
            // says "(no folder named)". Both end in the system text for ENOENT.
            const QString where =
                bad.empty() ? QString("(no folder named)")
                            : QString::fromStdString(bad) + " (" + dir.filePath("gone") + ")";
            QCOMPARE(what, "Cannot enter the folder " + where + ": No such file or directory");
        }
    }
    // A failed change leaves the current directory where it was.
    QCOMPARE(QString::fromStdString(currentDirectory()),
             QFileInfo(dir.filePath("AvP_Rifs")).canonicalFilePath());
}

void FilesTest::listFilesMatchesMaskAndSkipsHidden_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Names>("expected");
    QTest::newRow("*.bak") << "*.bak" << Names{"a.bak", "b.BAK", "C.bak", "temple.bak.bak"};
    QTest::newRow("upper-case mask")
        << "*.BAK" << Names{"a.bak", "b.BAK", "C.bak", "temple.bak.bak"};
    // "?" stands for exactly one character, so a.bakup and temple.bak.bak are left out.
    QTest::newRow("?") << "?.bak" << Names{"a.bak", "b.BAK", "C.bak"};
    QTest::newRow("*.* matches names without a dot")
        << "*.*" << Names{"a.bak", "a.bakup", "b.BAK", "bak", "C.bak", "temple.bak.bak"};
    QTest::newRow("exact name") << "BAK" << Names{"bak"};
    QTest::newRow("nothing") << "*.rif" << Names{};
    QTest::newRow("several masks") << "bak;?.BAK;c.bak" << Names{"a.bak", "b.BAK", "bak", "C.bak"};
    QTest::newRow("an empty mask among them") << ";*.bakup" << Names{"a.bakup"};
}

void FilesTest::listFilesMatchesMaskAndSkipsHidden() {
    QFETCH(QString, mask);
    QFETCH(Names, expected);
    QTemporaryDir dir;
    for (const char* name :
         {"C.bak", "a.bak", "b.BAK", "a.bakup", "bak", "temple.bak.bak", ".hidden.bak"})
        put(dir.filePath(name), "x");
    QVERIFY(QDir(dir.path()).mkdir("x.bak"));
    // A link that leads to a folder must be left out just like the folder itself.
    QVERIFY(QFile::link(dir.filePath("x.bak"), dir.filePath("link.bak"))); // a folder too
    QCOMPARE(listFiles(dir.path().toStdString(), mask.toStdString()), expected);
}

void FilesTest::listDirectoriesSkipsFilesAndHidden() {
    QTemporaryDir dir;
    for (const char* name : {"default", "Blue", ".git", "alien"})
        QVERIFY(QDir(dir.path()).mkdir(name));
    put(dir.filePath("skin.cfg"), "x");
    // Dot-folders and files are left out, and the sort ignores case, so "Blue" falls between
    // "alien" and "default".
    QCOMPARE(listDirectories(dir.path().toStdString()), (Names{"alien", "Blue", "default"}));
    // A folder browser shows the dot-folders too, where the sort puts them, and still no files.
    QVERIFY(QDir(dir.path()).mkdir(".Local"));
    put(dir.filePath(".profile"), "x");
    // '.' sorts before letters, so the dot-folders come first; ".git" precedes ".Local" because
    // the order ignores case.
    QCOMPARE(listFoldersToBrowse(dir.path().toStdString()),
             (Names{".git", ".Local", "alien", "Blue", "default"}));
}

// Each listing throws on a missing folder instead of returning an empty list.
void FilesTest::listingAMissingFolderThrows() {
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(Error, listFiles(join(dir, "gone"), "*.bak"));
    QVERIFY_THROWS_EXCEPTION(Error, listDirectories(join(dir, "gone")));
    QVERIFY_THROWS_EXCEPTION(Error, listFoldersToBrowse(join(dir, "gone")));
}

void FilesTest::readLinesSplitsAtEveryBreak_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Names>("lines");
    // CR LF, a lone LF and a lone CR each end a line.
    QTest::newRow("CR LF, LF, CR") << QByteArray("a\r\nb\nc\rd") << Names{"a", "b", "c", "d"};
    QTest::newRow("final break adds no line") << QByteArray("C:\\AvP\\\r\n") << Names{"C:\\AvP\\"};
    QTest::newRow("empty lines kept") << QByteArray("a\n\n\r\nb") << Names{"a", "", "", "b"};
    // Only CR followed by LF is a single break; LF followed by CR makes an empty line between
    // them.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << Names{"a", "", "b"};
    QTest::newRow("empty file") << QByteArray() << Names{};
    // One break alone gives one empty line, while an empty file gives no lines at all.
    QTest::newRow("one break") << QByteArray("\r\n") << Names{""};
}

void FilesTest::readLinesSplitsAtEveryBreak() {
    QFETCH(QByteArray, content);
    QFETCH(Names, lines);
    QTemporaryDir dir;
    put(dir.filePath("skin.cfg"), content);
    QCOMPARE(readLines(join(dir, "skin.cfg")), lines);
}

void FilesTest::readAndWriteWholeFiles() {
    QTemporaryDir dir;
    const std::string path = join(dir, "currentskin.cfg");
    // The length argument keeps the embedded NUL, which a constructor taking only the character
    // pointer would stop at.
    const std::string binary("a\0b\r\n\xff", 6);
    writeFile(path, binary);
    QCOMPARE(readFile(path), binary);
    writeFile(path, "default");
    QCOMPARE(readFile(path), std::string("default"));
    // After two writes, only the file itself remains in the folder and no temporary file is left
    // behind.
    QCOMPARE(everything(dir.path()), QStringList{"currentskin.cfg"});

    // Reading fails on a missing file and on a folder, and writing fails into a folder that does
    // not exist.
    QVERIFY_THROWS_EXCEPTION(Error, readFile(join(dir, "missing.cfg")));
    QVERIFY_THROWS_EXCEPTION(Error, readFile(dir.path().toStdString()));
    QVERIFY_THROWS_EXCEPTION(Error, writeFile(join(dir, "gone\\x.cfg"), "x"));
}

void FilesTest::readsRefuseWhatIsNoPlainFile_data() {
    QTest::addColumn<QString>("kind");
    // The reason is a phrase the error message must contain, along with the file's Windows-form
    // name.
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO without a writer") << "fifo"
                                           << "pipe, device or socket";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "pipe, device or socket";
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << "pipe, device or socket";
}

// Nothing waits for a writer, nothing reads a device, and the message names the file.
void FilesTest::readsRefuseWhatIsNoPlainFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("Morvaneutil.cfg");
    // Each branch puts a different kind of thing under the same name, Morvaneutil.cfg. "zero" is a
    // link to the /dev/zero device, and the last branch is a link to a FIFO, so links must be
    // followed before deciding the kind.
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("Morvaneutil.cfg"));
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0644), 0);
        QVERIFY(QFile::link(dir.filePath("fifo"), path));
    }
    const std::string name = join(dir, "Morvaneutil.cfg");
    // Each of the three readers is tried in turn, and each must throw an Error. readFirstLine is
    // given a limit of 260 characters.
    const std::vector<std::function<void()>> reads{
        [&] { readFile(name); }, [&] { readLines(name); }, [&] { readFirstLine(name, 260); }};
    for (const auto& read : reads) {
        try {
            read();
            QFAIL("read what is no plain file");
        } catch (const Error& error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.contains(QString::fromStdString(name)) && text.contains(reason),
                     error.what());
        }
    }
}

void FilesTest::firstLine_data() {
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("line");       // null: nullopt
    QTest::addColumn<bool>("refused");
    QTest::newRow("CR LF") << QByteArray("C:\\AvP\\\r\nD:\\\r\n") << "C:\\AvP\\" << false;
    QTest::newRow("CR") << QByteArray("C:\\AvP \rD:\\") << "C:\\AvP " << false;
    QTest::newRow("LF") << QByteArray("a\nb") << "a" << false;
    QTest::newRow("no line end") << QByteArray("E:\\AvP\\") << "E:\\AvP\\" << false;
    // QByteArray("") is empty but not null, so the file is created and holds nothing. Its first
    // line is "", not nullopt.
    QTest::newRow("empty file") << QByteArray("") << "" << false;
    QTest::newRow("empty line 1") << QByteArray("\r\nC:\\") << "" << false;
    // A null QByteArray means no file is created; a missing file is expected to give nullopt, not
    // an error.
    QTest::newRow("no file") << QByteArray() << QString() << false;
    // With a limit of 300, a line of exactly 300 characters is accepted; 301 characters are
    // refused even though a break follows. 5000 NULs with no break are also refused.
    QTest::newRow("as long as allowed") << QByteArray(300, 'x') + "\r\n"
                                        << QString(300, 'x') << false;
    QTest::newRow("longer than allowed, then a break") << QByteArray(301, 'x') + "\r\n"
                                                       << QString() << true;
    QTest::newRow("longer than allowed, no break") << QByteArray(5000, '\0') << QString() << true;
}

void FilesTest::firstLine() {
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    if (!content.isNull())
        put(dir.filePath("Morvaneutil.cfg"), content);
    try {
        // The limit of 300 is the one the rows are built around.
        const auto first = readFirstLine(join(dir, "Morvaneutil.cfg"), 300);
        QVERIFY(!refused);
        // A null expected line stands for nullopt, so the check is whether a value is present at
        // all.
        QCOMPARE(first.has_value(), !line.isNull());
        if (first)
            QCOMPARE(QString::fromStdString(*first), line);
    } catch (const Error& error) {
        QVERIFY2(refused, error.what());
        QVERIFY2(QString(error.what()).contains("longer than 300"), error.what());
    }
}

// Each read of the file is a counted step: a fault armed on the second read shows whether the
// reader went past the first line's end.
void FilesTest::firstLineIsReadNoFurther() {
    QTemporaryDir dir;
    // The first line is followed by 4 MiB of LF bytes, far more than one read takes in.
    put(dir.filePath("Morvaneutil.cfg"), "C:\\AvP\\\r\n" + QByteArray(4 << 20, '\n'));
    const std::string name = join(dir, "Morvaneutil.cfg");
    {
        // If readFirstLine stops after the read that found the first break, step 4 is never
        // reached and the fault stays unfired.
        const ScopedFault fault(4, EIO); // look, open, first read, second read
        QCOMPARE(readFirstLine(name, MaxWindowsPath), std::optional<std::string>("C:\\AvP\\"));
        QVERIFY(!FaultInjection::fired());
    }
    {
        // readFile must read the whole file, so it reaches step 4, and the fault makes it throw.
        const ScopedFault fault(4, EIO);
        QVERIFY_THROWS_EXCEPTION(Error, readFile(name));
        QVERIFY(FaultInjection::fired());
    }
    // A second argument of 1 << 20 (1 MiB) makes readFile throw on this file, which is just over 4
    // MiB.
    QVERIFY_THROWS_EXCEPTION(Error, readFile(name, 1 << 20));
}

// Deleting the same file twice fails the second time. Creating an existing folder fails, and so
// does creating a\b while a is missing. deleteFile refuses a folder, and in the end only skins is
// left.
void FilesTest::deleteAndCreate() {
    QTemporaryDir dir;
    put(dir.filePath("temple.bak"), "x");
    QVERIFY_THROWS_NO_EXCEPTION(deleteFile(join(dir, "temple.bak")));
    QVERIFY_THROWS_EXCEPTION(Error, deleteFile(join(dir, "temple.bak")));
    QVERIFY_THROWS_NO_EXCEPTION(createDirectory(join(dir, "skins")));
    QVERIFY_THROWS_EXCEPTION(Error, createDirectory(join(dir, "skins")));
    QVERIFY_THROWS_EXCEPTION(Error, createDirectory(join(dir, "a\\b"))); // one level only
    QVERIFY_THROWS_EXCEPTION(Error, deleteFile(join(dir, "skins")));
    QCOMPARE(everything(dir.path()), QStringList{"skins"});
}

void FilesTest::copyReplacesTheWholeFile_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("empty over existing") << 0 << true;
    QTest::newRow("small, new target") << 100 << false;
    QTest::newRow("3 MiB over existing") << (3 << 20) << true;
}

void FilesTest::copyReplacesTheWholeFile() {
    QFETCH(int, size);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    // The source and old target use different seeds and sizes, so any mix of old and new content
    // fails the comparison.
    const QByteArray level = pattern(size, 'h');
    put(dir.filePath("hangar.rif"), level);
    if (targetExists)
        put(dir.filePath("temple.rif"), pattern(5000, 't'));
    QVERIFY_THROWS_NO_EXCEPTION(copyFile(join(dir, "hangar.rif"), join(dir, "temple.rif")));
    QCOMPARE(contentOf(dir.filePath("temple.rif")), level);
    QCOMPARE(contentOf(dir.filePath("hangar.rif")), level);
    // The source is unchanged and the folder holds just the two files, with no temporary file
    // left.
    QCOMPARE(everything(dir.path()), (QStringList{"hangar.rif", "temple.rif"}));
}

// Each row makes copyFile fail in a different way: no source, a folder as source, a folder as
// target, or a target inside a missing folder.
void FilesTest::failedCopyLeavesTargetAlone_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("missing source") << "gone.rif"
                                    << "temple.rif";
    QTest::newRow("source is a folder") << "folder.rif"
                                        << "temple.rif";
    QTest::newRow("target is a folder") << "hangar.rif"
                                        << "folder.rif";
    QTest::newRow("target's folder missing") << "hangar.rif"
                                             << "gone\\temple.rif";
}

void FilesTest::failedCopyLeavesTargetAlone() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    put(dir.filePath("hangar.rif"), "HANGAR");
    put(dir.filePath("temple.rif"), "TEMPLE");
    QVERIFY(QDir(dir.path()).mkdir("folder.rif"));
    // The snapshot is compared after the failure to show that nothing was added or removed.
    const QStringList before = everything(dir.path());
    QVERIFY_THROWS_EXCEPTION(Error,
                             copyFile(join(dir, qPrintable(from)), join(dir, qPrintable(to))));
    QCOMPARE(contentOf(dir.filePath("temple.rif")), QByteArray("TEMPLE"));
    QCOMPARE(everything(dir.path()), before);
    // A target that is a folder must stay empty: the copy must not place a file inside it.
    QCOMPARE(everything(dir.filePath("folder.rif")), QStringList{});
}

void FilesTest::faultAtEveryStepOfAReplace_data() {
    QTest::addColumn<bool>("write"); // writeFile, else copyFile
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("copy, EIO once") << false << EIO << false;
    QTest::newRow("copy, disk full from then on") << false << ENOSPC << true;
    QTest::newRow("write, EIO once") << true << EIO << false;
    QTest::newRow("write, disk full from then on") << true << ENOSPC << true;
}

// Arms a fault at step 1, then 2, and so on, each time in a fresh folder. The first run in which
// the fault never fires proves the operation has fewer steps than that, and it ends the loop.
// Every earlier run failed at one step and must leave the target wholly old or wholly new.
void FilesTest::faultAtEveryStepOfAReplace() {
    QFETCH(bool, write);
    QFETCH(int, error);
    QFETCH(bool, persistent);
    const QByteArray oldContent = pattern(3000, 'o');
    // 70000 new bytes against 3000 old ones, so a cut or partly replaced target matches neither.
    const QByteArray newContent = pattern(70000, 'n');
    int faults = 0;
    for (long step = 1;; ++step) {
        QTemporaryDir dir;
        put(dir.filePath("hangar.rif"), newContent);
        put(dir.filePath("temple.rif"), oldContent);
        const std::string target = join(dir, "temple.rif");
        bool succeeded = true;
        {
            // The row's persistent flag is passed as the third argument, together with the error
            // to report.
            const ScopedFault fault(step, error, persistent);
            if (write) {
                try {
                    writeFile(target, newContent.toStdString());
                } catch (const Error&) {
                    succeeded = false;
                }
            } else {
                // reasonOf gives an empty string when the call throws nothing; the writable delete
                // check in readOnlyFileIsKept relies on the same rule.
                succeeded = reasonOf([&] { copyFile(join(dir, "hangar.rif"), target); }).empty();
            }
            // The fault was armed past the operation's last step, so the operation must have fully
            // succeeded.
            if (!FaultInjection::fired()) {
                QVERIFY(succeeded);
                QCOMPARE(contentOf(dir.filePath("temple.rif")), newContent);
                break;
            }
        }
        ++faults;
        // Stops the loop should the operation keep taking steps without end.
        QVERIFY2(step < 100, "the operation never finished");
        const QByteArray now = contentOf(dir.filePath("temple.rif"));
        QVERIFY2(now == oldContent || now == newContent,
                 qPrintable(QString("half-written target at step %1").arg(step)));
        // A run may report success even though a fault fired; then the target must already hold
        // the new content.
        if (succeeded)
            QCOMPARE(now, newContent);
        // After any fault, no temporary file is left next to the target.
        QCOMPARE(everything(dir.path()), (QStringList{"hangar.rif", "temple.rif"}));
    }
    // Open, create, copy or write, flush, close, rename, folder flush: a fault was tried at each.
    QVERIFY2(faults >= 7, qPrintable(QString("only %1 steps").arg(faults)));
}

void FilesTest::fullDiskLeavesTargetAlone() {
    QTemporaryDir outside;
    QTemporaryDir disk;
    const QByteArray mountPoint = QFile::encodeName(disk.path());
    // Mounting needs root; otherwise the test fails with the system's reason. The 64 KiB tmpfs
    // covers the temporary folder, so files written there really run out of space.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        QFAIL(qPrintable(QString("cannot mount a small tmpfs (run as root): %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    struct Unmount {
        QByteArray path;
        // MNT_DETACH unmounts even while something still uses the mount. Declared after disk, this
        // guard is destroyed first, so the tmpfs is gone before QTemporaryDir removes the folder,
        // and this happens on every exit, including a failed check.
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    put(disk.filePath("temple.rif"), pattern(8192, 't'));
    put(outside.filePath("hangar.rif"), pattern(200 * 1024, 'h'));
    // 200 KiB cannot fit into 64 KiB beside the 8 KiB target, so the copy must fail on a full
    // disk. Afterwards the target keeps its old bytes and no temporary file remains.
    QVERIFY_THROWS_EXCEPTION(Error,
                             copyFile(join(outside, "hangar.rif"), join(disk, "temple.rif")));
    QCOMPARE(contentOf(disk.filePath("temple.rif")), pattern(8192, 't'));
    QCOMPARE(everything(disk.path()), QStringList{"temple.rif"});
    // The same full disk must also stop writeFile without touching the target.
    QVERIFY_THROWS_EXCEPTION(
        Error, writeFile(join(disk, "temple.rif"), pattern(200 * 1024, 'w').toStdString()));
    QCOMPARE(contentOf(disk.filePath("temple.rif")), pattern(8192, 't'));
    QCOMPARE(everything(disk.path()), QStringList{"temple.rif"});
}

// Root ignores permissions, so the folder is made read-only by a read-only bind mount.
void FilesTest::readOnlyFolderIsRefused() {
    QTemporaryDir outside;
    QTemporaryDir folder;
    put(folder.filePath("temple.rif"), "TEMPLE");
    put(outside.filePath("hangar.rif"), "HANGAR");
    const QByteArray path = QFile::encodeName(folder.path());
    // A bind mount of the folder onto itself gives it a mount of its own. A bind mount takes the
    // read-only flag only through the remount below, so two calls are needed.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        QFAIL(qPrintable(QString("cannot bind-mount (run as root): %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    struct Unmount {
        QByteArray path;
        // Declared after folder, this guard is destroyed first, so the folder is unmounted before
        // QTemporaryDir removes it.
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{path};
    QVERIFY2(
        ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0,
        std::strerror(errno));

    // Copy, write, delete and folder creation are each refused, and the folder's content is
    // unchanged.
    QVERIFY_THROWS_EXCEPTION(Error,
                             copyFile(join(outside, "hangar.rif"), join(folder, "temple.rif")));
    QVERIFY_THROWS_EXCEPTION(Error, writeFile(join(folder, "temple.rif"), "new"));
    QVERIFY_THROWS_EXCEPTION(Error, deleteFile(join(folder, "temple.rif")));
    QVERIFY_THROWS_EXCEPTION(Error, createDirectory(join(folder, "skins")));
    QCOMPARE(contentOf(folder.filePath("temple.rif")), QByteArray("TEMPLE"));
    QCOMPARE(everything(folder.path()), QStringList{"temple.rif"});
}

void FilesTest::readOnlyFileIsKept_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("mode");
    QTest::newRow("copy over r--r--r--") << "copy" << 0444;
    // 0577 gives the owner r-x and everyone else rwx: the owner's missing write bit alone makes
    // the file count as read-only.
    QTest::newRow("copy over r-xrwxrwx") << "copy" << 0577; // the owner's bits decide
    QTest::newRow("write over r--r--r--") << "write" << 0444;
    QTest::newRow("delete r--r--r--") << "delete" << 0444;
}

// The player made the file read-only: root or not, it is neither replaced nor deleted, and the
// reason names it.
void FilesTest::readOnlyFileIsKept() {
    QFETCH(QString, operation);
    QFETCH(int, mode);
    QTemporaryDir dir;
    put(dir.filePath("hangar.rif"), "HANGAR");
    put(dir.filePath("temple.rif"), "TEMPLE");
    QVERIFY(QFile::setPermissions(dir.filePath("temple.rif"), QFile::Permissions()));
    // chmod sets the row's exact octal mode on the target.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("temple.rif")).constData(), mode_t(mode)), 0);
    const std::string target = join(dir, "temple.rif");
    if (operation == "copy") {
        // The reason is exactly the target's Windows-form path followed by " is read-only".
        QCOMPARE(reasonOf([&] { copyFile(join(dir, "hangar.rif"), target); }),
                 target + " is read-only");
    } else if (operation == "delete") {
        QCOMPARE(reasonOf([&] { deleteFile(target); }), target + " is read-only");
    } else {
        try {
            writeFile(target, "new");
            QFAIL("wrote over a read-only file");
        } catch (const Error& error) {
            QVERIFY2(QString(error.what()).contains("read-only"), error.what());
        }
    }
    QCOMPARE(contentOf(dir.filePath("temple.rif")), QByteArray("TEMPLE"));
    QCOMPARE(everything(dir.path()), (QStringList{"hangar.rif", "temple.rif"}));
    // A writable one goes.
    put(dir.filePath("fall.rif"), "FALL");
    // An empty reason means the delete threw nothing.
    QCOMPARE(reasonOf([&] { deleteFile(join(dir, "fall.rif")); }), std::string());
}

// chattr +i: a file that even root's rename may not replace.
void FilesTest::immutableTargetIsKept() {
    QTemporaryDir dir;
    put(dir.filePath("hangar.rif"), "HANGAR");
    put(dir.filePath("temple.rif"), "TEMPLE");
    const QString target = dir.filePath("temple.rif");
    // chattr runs as a separate process; it fails without root or on a file system without
    // attributes, and the test then fails.
    if (QProcess::execute("chattr", {"+i", target}) != 0)
        QFAIL("chattr +i failed: this test needs root and a file system with attributes");
    struct Mutable {
        QString path;
        // Clears the flag on every exit so QTemporaryDir can delete the file. Declared after dir,
        // it runs before the folder is removed.
        ~Mutable() { QProcess::execute("chattr", {"-i", path}); }
    } undo{target};
    // Both the copy and the delete are refused, and the target keeps its bytes.
    QVERIFY(!reasonOf([&] { copyFile(join(dir, "hangar.rif"), join(dir, "temple.rif")); }).empty());
    QVERIFY_THROWS_EXCEPTION(Error, deleteFile(join(dir, "temple.rif")));
    QCOMPARE(contentOf(target), QByteArray("TEMPLE"));
    QCOMPARE(everything(dir.path()), (QStringList{"hangar.rif", "temple.rif"}));
}

void FilesTest::copyKeepsModeOwnerAndTime_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<uint>("expectedOwner");
    // A replaced target keeps its own mode 0640, owner 1234 and group 2345, even though the source
    // is 0444.
    QTest::newRow("replaced target keeps its own") << true << 0444 << 0640 << 1234u;
    QTest::newRow("new target takes the source's, read-only too") << false << 0444 << 0444 << 0u;
    // A new target takes the source's mode under umask 022, so 0666 & ~022 = 0644, while 0444
    // stays 0444. An owner of 0 expects the test to run as root, which the chown below also needs.
    QTest::newRow("new target takes the source's under the umask") << false << 0666 << 0644 << 0u;
}

void FilesTest::copyKeepsModeOwnerAndTime() {
    QFETCH(bool, targetExists);
    QFETCH(int, sourceMode);
    QFETCH(int, expectedMode);
    QFETCH(uint, expectedOwner);
    // The umask is fixed at 022 so the expected modes do not depend on the caller's; RestoreMask
    // puts the old one back on every exit.
    const mode_t oldMask = ::umask(022);
    struct RestoreMask {
        mode_t mask;
        ~RestoreMask() { ::umask(mask); }
    } restoreMask{oldMask};
    QTemporaryDir dir;
    const QByteArray source = QFile::encodeName(dir.filePath("hangar.rif"));
    const QByteArray target = QFile::encodeName(dir.filePath("temple.rif"));
    put(dir.filePath("hangar.rif"), "HANGAR");
    QCOMPARE(::chmod(source.constData(), mode_t(sourceMode)), 0);
    // The access time is 1000000000 s and the modification time 1000000000 s plus 123456789 ns;
    // the copy must carry the modification time down to the nanosecond.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    QCOMPARE(::utimensat(AT_FDCWD, source.constData(), times, 0), 0);
    if (targetExists) {
        put(dir.filePath("temple.rif"), "TEMPLE");
        QCOMPARE(::chmod(target.constData(), 0640), 0);
        QCOMPARE(::chown(target.constData(), 1234, 2345), 0);
    }
    QVERIFY_THROWS_NO_EXCEPTION(copyFile(join(dir, "hangar.rif"), join(dir, "temple.rif")));
    struct stat st;
    QCOMPARE(::stat(target.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), expectedMode);
    QCOMPARE(uint(st.st_uid), expectedOwner);
    // The group is only set, and so only checked, when the target already existed.
    if (targetExists)
        QCOMPARE(uint(st.st_gid), 2345u);
    QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1000000000));
    QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(123456789));
    QCOMPARE(contentOf(dir.filePath("temple.rif")), QByteArray("HANGAR"));
}

// A copy killed part-way leaves its temporary file; the next write to the folder removes it,
// but never one that a running copy holds locked, nor a file that only looks like ours.
void FilesTest::staleTemporariesGoLockedOnesStay() {
    QTemporaryDir dir;
    put(dir.filePath("hangar.rif"), "HANGAR");
    // The test expects each of these names to survive. Beside them, ".temple.rif.torvex-Ab12Cd" is
    // the only one removed: one name lacks the leading dot, others have five or seven characters
    // after the dash, hangar.rif is the source, and the Run123 file stays only while locked.
    const QStringList kept{".fall.rif.torvex-Run123", ".temple.rif.torvex-12345",
                           "fall.rif.torvex-abcdef", ".temple.rif.torvex-abcdefg", "hangar.rif"};
    for (const QString& name : kept)
        put(dir.filePath(name), "x");
    put(dir.filePath(".temple.rif.torvex-Ab12Cd"), QByteArray(4096, 'k')); // killed
    // A folder with a temporary-looking name must be left alone.
    QVERIFY(QDir(dir.path()).mkdir(".jockey.rif.torvex-Dir123"));
    // A running copy in another process holds its lock: a separate open file description.
    const int running =
        ::open(QFile::encodeName(dir.filePath(".fall.rif.torvex-Run123")).constData(), O_RDONLY);
    QVERIFY(running >= 0);
    // flock locks belong to an open file description, so this lock conflicts with the one copyFile
    // takes through its own open, even inside the same process.
    QCOMPARE(::flock(running, LOCK_EX | LOCK_NB), 0);

    QVERIFY_THROWS_NO_EXCEPTION(copyFile(join(dir, "hangar.rif"), join(dir, "temple.rif")));
    ::close(running);
    QStringList expected = kept;
    expected << ".jockey.rif.torvex-Dir123"
             << "temple.rif";
    // The expected list is sorted without regard to case, the same order everything() gives.
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(everything(dir.path()), expected);

    // Once unlocked, it is stale too.
    writeFile(join(dir, "currentskin.cfg"), "default");
    QVERIFY(!everything(dir.path()).contains(".fall.rif.torvex-Run123"));
}

void FilesTest::namesEqualButForCaseAreRefused_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Every row runs in a folder holding Temple.rif and TEMPLE.rif but no temple.rif, plus the
    // folders Rifs and RIFS.
    QTest::newRow("copy onto twins") << "copy"
                                     << "hangar.rif"
                                     << "temple.rif";
    QTest::newRow("copy from twins") << "copy"
                                     << "temple.rif"
                                     << "fall.rif";
    // For delete, from is unused and only to names the target.
    QTest::newRow("delete twins") << "delete"
                                  << ""
                                  << "temple.rif";
    // Here the twins are the folders on the path to the target: "rifs" matches both Rifs and RIFS.
    QTest::newRow("twin folders on the way") << "copy"
                                             << "hangar.rif"
                                             << "rifs\\temple.rif";
}

// With Temple.rif and TEMPLE.rif and no temple.rif, Wine may open either: neither is touched,
// and the reason names both.
void FilesTest::namesEqualButForCaseAreRefused() {
    QFETCH(QString, operation);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    put(dir.filePath("hangar.rif"), "HANGAR");
    put(dir.filePath("Temple.rif"), "one");
    put(dir.filePath("TEMPLE.rif"), "two");
    QVERIFY(QDir(dir.path()).mkpath("Rifs"));
    QVERIFY(QDir(dir.path()).mkpath("RIFS"));
    const QStringList before = everything(dir.path());
    const QString reason = QString::fromStdString(reasonOf([&] {
        if (operation == "copy")
            copyFile(join(dir, qPrintable(from)), join(dir, qPrintable(to)));
        else
            deleteFile(join(dir, qPrintable(to)));
    }));
    QVERIFY(!reason.isEmpty());
    // The reason must contain the host path of the twin that differs in case, and the phrase
    // "without regard to case".
    const QString twin = to.startsWith("rifs") ? "RIFS" : "TEMPLE.rif";
    QVERIFY2(reason.contains(dir.filePath(twin)) && reason.contains("without regard to case"),
             qPrintable(reason));
    // The refusal changes nothing: the listing and both twins' contents are the same as before.
    QCOMPARE(everything(dir.path()), before);
    QCOMPARE(contentOf(dir.filePath("Temple.rif")), QByteArray("one"));
    QCOMPARE(contentOf(dir.filePath("TEMPLE.rif")), QByteArray("two"));

    // The exact name, when there is one, is the file meant.
    put(dir.filePath("temple.rif"), "exact");
    // With an exact match present, the copy goes to temple.rif and leaves both twins alone.
    QVERIFY_THROWS_NO_EXCEPTION(copyFile(join(dir, "hangar.rif"), join(dir, "temple.rif")));
    QCOMPARE(contentOf(dir.filePath("temple.rif")), QByteArray("HANGAR"));
    QCOMPARE(contentOf(dir.filePath("TEMPLE.rif")), QByteArray("two"));
}

void FilesTest::noDescriptorOutlivesAnOperation_data() {
    QTest::addColumn<QString>("operation");
    // Each operation becomes one row, named after itself.
    for (const char* operation : {"copy", "backup copy", "write", "read", "first line", "list"})
        QTest::newRow(operation) << operation;
}

// A fault is walked through every step of the operation, as in faultAtEveryStepOfAReplace;
// whichever step fails, every descriptor and folder it opened is closed again.
void FilesTest::noDescriptorOutlivesAnOperation() {
    QFETCH(QString, operation);
    for (long step = 1;; ++step) {
        QTemporaryDir dir;
        put(dir.filePath("hangar.rif"), pattern(70000, 'h'));
        put(dir.filePath("temple.rif"), "C:\\AvP\r\n");
        // A stale temporary is present so the write and copy paths run their cleanup of the
        // folder, and any handle that cleanup opens is counted too.
        put(dir.filePath(".temple.rif.torvex-Ab12Cd"), "killed"); // a stale temporary file
        const std::string target = join(dir, "temple.rif");
        // The count is taken after the fixtures are made, so only descriptors left open by the
        // operation can change it.
        const long before = openDescriptors();
        bool fired = false;
        {
            const ScopedFault fault(step, EIO);
            try {
                if (operation == "copy")
                    copyFile(join(dir, "hangar.rif"), target);
                else if (operation == "backup copy")
                    createCopy(join(dir, "hangar.rif"), join(dir, "temple.bak"));
                else if (operation == "write")
                    writeFile(target, "D:\\AvP");
                else if (operation == "read")
                    readFile(join(dir, "hangar.rif"));
                else if (operation == "first line")
                    readFirstLine(target, 300);
                else
                    listFiles(dir.path().toStdString(), "*.rif");
            } catch (const Error&) {
            }
            fired = FaultInjection::fired();
        }
        const long after = openDescriptors();
        QVERIFY2(after == before,
                 qPrintable(QString("%1 descriptors open before, %2 after, fault at step %3")
                                .arg(before)
                                .arg(after)
                                .arg(step)));
        // The fault was armed past the last step, so every step has now been faulted once.
        if (!fired)
            break;
        QVERIFY2(step < 100, "the operation never finished");
    }
}

// QTEST_APPLESS_MAIN supplies main without creating an application object, which is enough for
// these tests of files.
QTEST_APPLESS_MAIN(FilesTest)
#include "tst_files.moc"
