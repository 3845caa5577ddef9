// The menu entry a copy of the program writes for itself: Exec quoted and escaped so that any
// folder name starts this copy, and removal that takes only what installing wrote.

#include "platform/DesktopEntry.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace torvex::platform;
using torvex::Error;

namespace {

// The entry a copy carries in its share/applications folder: a main group whose Exec and TryExec
// name the bare program, then an action group whose own Exec line must come through unchanged.
const char* const Shipped = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Torvex\n"
                            "Exec=torvex\n"
                            "TryExec=torvex\n"
                            "Icon=torvex\n"
                            "\n"
                            "[Desktop Action other]\n"
                            "Exec=torvex --other\n";

// mkpath creates every missing parent folder first, so one call can lay down a file deep inside a
// fake copy or data folder.
void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(text);
}

// An unreadable or absent file reads as "<missing>" rather than empty bytes, so a failed
// comparison shows why and an empty file is not mistaken for none.
QByteArray readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// All cases share one temporary directory and point XDG_DATA_HOME under it, so installs and
// removals never touch the real user folders; files left by one case are still there for the next.
class DesktopEntryTest : public QObject {
    Q_OBJECT
private slots:
    void execNamesThisCopy_data();
    void execNamesThisCopy();
    void onlyTheMainGroupChanges();
    void installThenRemove();
    void anEntryWrittenOtherwiseIsKept();
    void aCopyWithoutShippedEntryIsRefused();

private:
    QTemporaryDir m_dir;
    QString dataHome() const { return m_dir.path() + "/data"; }
};

// Expected lines as freedesktop.org's desktop entry format spells them: inside the quotes ", `, $
// and \ take a backslash, % is doubled, and then the string escapes double every backslash.
void DesktopEntryTest::execNamesThisCopy_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("tryExec");
    // Even a path with nothing special is quoted in Exec, while TryExec keeps the bare path.
    QTest::newRow("plain") << "/opt/torvex/bin/torvex"
                           << R"(Exec="/opt/torvex/bin/torvex")"
                           << "TryExec=/opt/torvex/bin/torvex";
    QTest::newRow("space") << "/home/deck/My Games/bin/torvex"
                           << R"(Exec="/home/deck/My Games/bin/torvex")"
                           << "TryExec=/home/deck/My Games/bin/torvex";
    // Traced: each " first becomes \" for the quoted argument, then string escaping doubles that
    // backslash, giving \\" on the line; TryExec is no command line, so the quotes stay as they
    // are.
    QTest::newRow("quote") << R"(/g/"q"/bin/torvex)"
                           << R"(Exec="/g/\\"q\\"/bin/torvex")"
                           << R"(TryExec=/g/"q"/bin/torvex)";
    // $ and ` each get one backslash for the quotes, which string escaping turns into two.
    QTest::newRow("dollar and backquote") << "/g/$HOME`x`/bin/torvex"
                                          << R"(Exec="/g/\\$HOME\\`x\\`/bin/torvex")"
                                          << "TryExec=/g/$HOME`x`/bin/torvex";
    QTest::newRow("backslash") << R"(/g/a\b/bin/torvex)"
                               << R"(Exec="/g/a\\\\b/bin/torvex")"
                               << R"(TryExec=/g/a\\b/bin/torvex)";
    // % is doubled only in Exec, where it would start a field code; TryExec keeps a single %.
    QTest::newRow("percent") << "/g/100%/bin/torvex"
                             << R"(Exec="/g/100%%/bin/torvex")"
                             << "TryExec=/g/100%/bin/torvex";
}

void DesktopEntryTest::execNamesThisCopy() {
    QFETCH(QString, executable);
    QFETCH(QString, exec);
    QFETCH(QString, tryExec);
    const QStringList lines =
        QString::fromStdString(desktopEntryFor(Shipped, executable.toStdString())).split('\n');
    // The filter also finds the action group's Exec, so first() picks the main group's line, which
    // comes earlier.
    QCOMPARE(lines.filter(QRegularExpression("^Exec=")).first(), exec);
    // Comparing with a one-item list checks there is exactly one TryExec, since the action group
    // has none.
    QCOMPARE(lines.filter(QRegularExpression("^TryExec=")), QStringList{tryExec});
}

void DesktopEntryTest::onlyTheMainGroupChanges() {
    const std::string once = desktopEntryFor(Shipped, "/opt/t/bin/torvex");
    // Exec and TryExec are replaced in place, the DesktopEntryMark line goes right after TryExec,
    // and every other line, including the action group, is kept byte for byte.
    QCOMPARE(QString::fromStdString(once), QString("[Desktop Entry]\n"
                                                   "Type=Application\n"
                                                   "Name=Torvex\n"
                                                   "Exec=\"/opt/t/bin/torvex\"\n"
                                                   "TryExec=/opt/t/bin/torvex\n"
                                                   "%1\n"
                                                   "Icon=torvex\n"
                                                   "\n"
                                                   "[Desktop Action other]\n"
                                                   "Exec=torvex --other\n")
                                               .arg(DesktopEntryMark));
    // An entry made from an entry this wrote (a copy moved and installed again) is the same.
    QCOMPARE(desktopEntryFor(once, "/opt/t/bin/torvex"), once);
}

void DesktopEntryTest::installThenRemove() {
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    // Unpacked where a folder's name holds what program paths take for a separator.
    const QString copy = m_dir.path() + "/Torvex games/a\\b/torvex-1.0.0";
    writeText(copy + "/bin/torvex", "program");
    writeText(copy + "/share/applications/torvex.desktop", Shipped);
    writeText(copy + "/share/icons/hicolor/48x48/apps/torvex.png", "icon 48");
    writeText(copy + "/share/icons/hicolor/256x256/apps/torvex.png", "icon 256");
    // Only icons named torvex are expected to be copied; this one must not be, and the 32x32
    // folder is not even created, as checked below.
    writeText(copy + "/share/icons/hicolor/32x32/apps/other.png", "not ours");
    // What a player already has in the folders stays.
    writeText(dataHome() + "/applications/other.desktop", "[Desktop Entry]\n");
    writeText(dataHome() + "/icons/hicolor/48x48/apps/other.png", "theirs");

    installDesktopEntry((copy + "/bin/torvex").toStdString());
    const QString entry = dataHome() + "/applications/torvex.desktop";
    // The installed file must be exactly what desktopEntryFor makes for this executable path.
    QCOMPARE(readText(entry), QByteArray::fromStdString(
                                  desktopEntryFor(Shipped, (copy + "/bin/torvex").toStdString())));
    QCOMPARE(readText(dataHome() + "/icons/hicolor/48x48/apps/torvex.png"), "icon 48");
    QCOMPARE(readText(dataHome() + "/icons/hicolor/256x256/apps/torvex.png"), "icon 256");
    QVERIFY(!QFile::exists(dataHome() + "/icons/hicolor/32x32"));

    // Installed again from a copy elsewhere (an upgrade): the entry names the new copy.
    const QString moved = m_dir.path() + "/torvex-1.0.1";
    // Renaming moves the whole copy, so the second install must rewrite Exec to the new location.
    QVERIFY(QDir().rename(copy, moved));
    installDesktopEntry((moved + "/bin/torvex").toStdString());
    QVERIFY(readText(entry).contains("Exec=\"" + moved.toUtf8() + "/bin/torvex\""));

    // Removal takes the entry and both copied icons, yet leaves the two files written beforehand.
    removeDesktopEntry();
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!QFile::exists(dataHome() + "/icons/hicolor/48x48/apps/torvex.png"));
    QVERIFY(!QFile::exists(dataHome() + "/icons/hicolor/256x256/apps/torvex.png"));
    QCOMPARE(readText(dataHome() + "/applications/other.desktop"), "[Desktop Entry]\n");
    QCOMPARE(readText(dataHome() + "/icons/hicolor/48x48/apps/other.png"), "theirs");
    // Nothing left to remove is no failure.
    const std::vector<std::string> said = removeDesktopEntry();
    // A second removal returns messages rather than throwing, and the first of them reports that
    // there was nothing to remove.
    QVERIFY(QString::fromStdString(said.at(0)).startsWith("no menu entry to remove"));
}

void DesktopEntryTest::anEntryWrittenOtherwiseIsKept() {
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    const QString entry = dataHome() + "/applications/torvex.desktop";
    writeText(entry, Shipped);
    writeText(dataHome() + "/icons/hicolor/48x48/apps/torvex.png", "installed");
    // Shipped has no DesktopEntryMark line, so this entry was not written by installing and
    // removal must throw while deleting neither the entry nor the icon.
    QVERIFY_THROWS_EXCEPTION(torvex::Error, removeDesktopEntry());
    QCOMPARE(readText(entry), Shipped);
    QCOMPARE(readText(dataHome() + "/icons/hicolor/48x48/apps/torvex.png"), "installed");
    // Deleted here so that the following case starts with no entry in the shared data folder.
    QVERIFY(QFile::remove(entry));
}

void DesktopEntryTest::aCopyWithoutShippedEntryIsRefused() {
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    // A build-tree folder with no share/applications/torvex.desktop next to the program.
    const QString build = m_dir.path() + "/build/src/shell";
    writeText(build + "/torvex", "program");
    try {
        installDesktopEntry((build + "/torvex").toStdString());
        QFAIL("installed without a shipped entry");
    } catch (const torvex::Error& error) {
        QVERIFY2(QString(error.what()).contains("no menu entry to install"), error.what());
    }
    // Holds only because the case before removed its entry; the refused install must write
    // nothing.
    QVERIFY(!QFile::exists(dataHome() + "/applications/torvex.desktop"));
}

// Runs the cases without creating an application object, which none of them needs.
QTEST_APPLESS_MAIN(DesktopEntryTest)
#include "tst_desktopentry.moc"
