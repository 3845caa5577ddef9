// The copy with backup and the restore on real level folders: which box comes when, which
// file ends up holding what, and that no fault anywhere costs the player a file.

#include "AnyBoxes.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "core/Globals.h"
#include "levels/LevelSwap.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvex;
using Names = std::vector<std::string>;

using namespace torvex::test;

namespace {

const char* const SlotFiles[] = {"temple.rif", "derelict.rif", "fall.rif", "jockeycoop.rif",
                                 "jockey.rif"};

// The main window as the swap sees it: selections in, refreshes and released pictures out.
class FakeView : public levels::SwapView {
public:
    int mode = 0;
    std::optional<std::string> level;
    std::optional<std::string> backup;
    Names backups; // baklist's items
    int refreshes = 0;
    int copyReleased = 0;
    int restoreReleased = 0;

    int playMode() const override { return mode; }
    std::optional<std::string> selectedLevel() const override { return level; }
    std::optional<std::string> selectedBackup() const override { return backup; }
    void refreshBackups() override {
        ++refreshes;
        backups = levels::backupFiles(LevelDir);
        backup.reset();
    }
    void showCopyReleased() override { ++copyReleased; }
    void showRestoreReleased() override { ++restoreReleased; }
    // The busy look: never left on, and never on while a box is up (checked by the boxes).
    int busy = 0;
    int busyChanges = 0;
    // Runs as each copy's file operation starts: what another process does at that moment.
    std::function<void()> whileCopying;
    void showCopying(bool on) override {
        markBusy(on);
        if (on && whileCopying)
            whileCopying();
    }
    void showRestoring(bool on) override { markBusy(on); }

private:
    void markBusy(bool on) {
        busy += on ? 1 : -1;
        ++busyChanges;
        QVERIFY(busy == 0 || busy == 1);
    }
};

// Records every box and answers OK: for runs where a fault decides which boxes come.
// "plain:DONE!" and the like: the boxes a case expects, in order.
void expectBoxes(test::ScriptedMessages& boxes, const QStringList& script) {
    for (const QString& line : script) {
        const QString kind = line.section(':', 0, 0);
        const std::string text = line.section(':', 1).toStdString();
        boxes.expect(kind == "error"         ? BoxKind::Error
                     : kind == "information" ? BoxKind::Information
                                             : BoxKind::Plain,
                     text);
    }
}

// Mounts a 64 KiB tmpfs over a folder for as long as it lives: a disk that really fills up.
class SmallDisk {
public:
    SmallDisk() : m_path(QFile::encodeName(m_dir.path())) {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=64k") == 0;
        if (!m_mounted)
            m_reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace

class LevelSwapTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstCopyBacksUpTheSlotFile_data();
    void firstCopyBacksUpTheSlotFile();
    void backupKeepsWhatTheSlotHeldBeforeTheFirstCopy();
    void failedCopies_data();
    void failedCopies();
    void noLevelSelected();
    void unusableLevelDirStopsEverything_data();
    void unusableLevelDirStopsEverything();
    void restore_data();
    void restore();
    void failedRestores_data();
    void failedRestores();
    void backupListShowsPlainVisibleBakFiles();
    void faultAtEveryStepLosesNothing_data();
    void faultAtEveryStepLosesNothing();
    void fullDisk_data();
    void fullDisk();
    void filesThatMustNotChange_data();
    void filesThatMustNotChange();
    void aBackupIsNeverReplaced();
    void anotherTorvexInTheFolder_data();
    void anotherTorvexInTheFolder();
    void twoTorvexNeverLoseTheGamesLevel_data();
    void twoTorvexNeverLoseTheGamesLevel();
    void swappedOutLevelComesFromItsBackup_data();
    void swappedOutLevelComesFromItsBackup();
    void whatIsNoBackupStopsTheCopy_data();
    void whatIsNoBackupStopsTheCopy();
    void aRestoreBetweenTheCheckAndTheOverwrite_data();
    void aRestoreBetweenTheCheckAndTheOverwrite();
    void relativeLevelFolder_data();
    void relativeLevelFolder();
    void leftoversGoAtTheFirstListing();

private:
    QString rifs() const { return m_game->filePath("AvP_Rifs"); }
    QString rif(const QString& name) const { return rifs() + '/' + name; }

    std::unique_ptr<QTemporaryDir> m_game;
    QString m_startDir;
};

void LevelSwapTest::init() {
    m_startDir = QDir::currentPath();
    resetGlobals();
    m_game = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_game->path()).mkdir("AvP_Rifs"));
    for (const char* slot : SlotFiles)
        put(rif(slot), QByteArray("game's ") + slot);
    put(rif("hangar.rif"), "level hangar.rif");
    put(rif("vaults.rif"), "level vaults.rif");
    LevelDir = m_game->path().toStdString() + "\\AvP_Rifs";
}

void LevelSwapTest::cleanup() {
    platform::FaultInjection::disarm();
    platform::FolderLock::pretendUnavailable(false);
    QDir::setCurrent(m_startDir);
    m_game.reset();
    resetGlobals();
}

void LevelSwapTest::firstCopyBacksUpTheSlotFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("levelFile");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("notice");
    QTest::newRow("ALIEN") << 0 << "Hanger - M6"
                           << "hangar.rif"
                           << "temple.rif"
                           << "temple.bak"
                           << "BACKING UP TEMPLE";
    QTest::newRow("MARINE") << 1 << "Ferarco - A3"
                            << "nost03.rif"
                            << "derelict.rif"
                            << "derelict.bak"
                            << "BACKING UP DERELICT";
    QTest::newRow("PREDATOR") << 2 << "Gateway - A4"
                              << "stat101.rif"
                              << "fall.rif"
                              << "fall.bak"
                              << "BACKING UP FALL";
    QTest::newRow("COOP") << 3 << "Caverns - P5"
                          << "caverns.rif"
                          << "jockeycoop.rif"
                          << "jockeycoop.bak"
                          << "BACKING UP JOCKEYCOOP";
    QTest::newRow("DEATHMATCH") << 4 << "Hive - COOP"
                                << "hive_c.rif"
                                << "jockey.rif"
                                << "jockey.bak"
                                << "BACKING UP JOCKEY";
    QTest::newRow("another mode's slot file as level") << 1 << "Temple - A1"
                                                       << "temple.rif"
                                                       << "derelict.rif"
                                                       << "derelict.bak"
                                                       << "BACKING UP DERELICT";
}

void LevelSwapTest::firstCopyBacksUpTheSlotFile() {
    QFETCH(int, mode);
    QFETCH(QString, level);
    QFETCH(QString, levelFile);
    QFETCH(QString, slot);
    QFETCH(QString, backup);
    QFETCH(QString, notice);
    if (!QFile::exists(rif(levelFile)))
        put(rif(levelFile), "level " + levelFile.toLatin1());
    const QByteArray slotBefore = contentOf(rif(slot));
    const QByteArray levelContent = contentOf(rif(levelFile));
    QStringList untouched = everything(rifs());
    untouched.removeOne(slot);
    QMap<QString, QByteArray> others;
    for (const QString& name : untouched)
        others[name] = contentOf(rif(name));

    FakeView view;
    view.mode = mode;
    view.level = level.toStdString();
    test::ScriptedMessages boxes;
    expectBoxes(boxes, {"plain:" + notice, "plain:DONE!"});
    boxes.onShow = [&](const MessageBox& box) {
        QCOMPARE(view.busy, 0); // the busy look is off while a box waits for the player
        if (box.text == notice.toStdString()) { // nothing copied while the notice is up
            QVERIFY(!QFile::exists(rif(backup)));
            QCOMPARE(view.refreshes, 0);
        }
    };
    QVERIFY(levels::copyLevel(view));

    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif(backup)), slotBefore);
    QCOMPARE(contentOf(rif(slot)), levelContent);
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        QCOMPARE(contentOf(rif(it.key())), it.value());
    QCOMPARE(view.backups, Names{backup.toStdString()});
    QCOMPARE(view.refreshes, 1);
    QCOMPARE(view.copyReleased, 1);
    QCOMPARE(view.busyChanges, 4); // on and off around the backup and around the level copy
    QVERIFY(CopySucceeded);
    QCOMPARE(QDir::currentPath(), m_startDir); // the process's current folder is not ours
    QCOMPARE(everything(rifs()).size(), untouched.size() + 2);
}

// The whole life of one slot: first copy, second copy, restore, copy again, and a backup
// deleted by hand.
void LevelSwapTest::backupKeepsWhatTheSlotHeldBeforeTheFirstCopy() {
    FakeView view;
    view.level = "Hanger - M6";
    {
        test::ScriptedMessages boxes;
        expectBoxes(boxes, {"plain:BACKING UP TEMPLE", "plain:DONE!"});
        levels::copyLevel(view);
    }
    view.level = "Vaults - P3";
    {
        test::ScriptedMessages boxes; // the backup exists: no notice, no refresh
        expectBoxes(boxes, {"plain:DONE!"});
        levels::copyLevel(view);
        QVERIFY(boxes.allAnswered());
    }
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("level vaults.rif"));
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("game's temple.rif"));
    QCOMPARE(view.refreshes, 1);

    view.backup = "temple.bak";
    {
        test::ScriptedMessages boxes;
        expectBoxes(boxes, {"information:temple.rif RESTORED!"});
        levels::restoreBackup(view);
    }
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("game's temple.rif"));
    QCOMPARE(view.backups, Names{});

    view.level = "Hanger - M6";
    {
        test::ScriptedMessages boxes; // the restore removed the backup: a new one is made
        expectBoxes(boxes, {"plain:BACKING UP TEMPLE", "plain:DONE!"});
        levels::copyLevel(view);
        QVERIFY(boxes.allAnswered());
    }
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("game's temple.rif"));

    QVERIFY(QFile::remove(rif("temple.bak")));
    view.level = "Vaults - P3";
    {
        test::ScriptedMessages boxes; // nothing remembers what the slot holds
        expectBoxes(boxes, {"plain:BACKING UP TEMPLE", "plain:DONE!"});
        levels::copyLevel(view);
        QVERIFY(boxes.allAnswered());
    }
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("level hangar.rif"));
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("level vaults.rif"));
}

void LevelSwapTest::failedCopies_data() {
    QTest::addColumn<QString>("remove"); // file taken away before the copy
    QTest::addColumn<QString>("folder"); // a folder put under this name
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("slotAfter");
    QTest::addColumn<QByteArray>("backupAfter");
    QTest::addColumn<bool>("succeeded");
    // Beneath the error box: the files in the player's form and the host's, and the reason.
    QTest::addColumn<QStringList>("detail");
    QTest::newRow("slot file missing")
        << "temple.rif"
        << "" << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Backup FILE", "plain:DONE!"}
        << QByteArray("level hangar.rif") << QByteArray("<missing>") << true
        << QStringList{"\\AvP_Rifs\\temple.rif (", "/AvP_Rifs/temple.rif)",
                       "\\AvP_Rifs\\temple.bak", "No such file or directory",
                       "There is no temple.rif to keep"};
    QTest::newRow("level file missing")
        << "hangar.rif"
        << "" << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Copy File!!"}
        << QByteArray("game's temple.rif") << QByteArray("game's temple.rif") << false
        << QStringList{"Copying ", "\\AvP_Rifs\\hangar.rif (", "/AvP_Rifs/hangar.rif)",
                       "No such file or directory", "temple.rif has been left as it was"};
    // Something stands under the slot's name: it is not the player's to lose, nor ours to fill.
    QTest::newRow("slot is a folder")
        << "temple.rif"
        << "temple.rif" << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Backup FILE"}
        << QByteArray("<missing>") << QByteArray("<missing>") << false
        << QStringList{"\\AvP_Rifs\\temple.rif (", "temple.rif has not been overwritten"};
}

void LevelSwapTest::failedCopies() {
    QFETCH(QString, remove);
    QFETCH(QString, folder);
    QFETCH(QStringList, script);
    QFETCH(QByteArray, slotAfter);
    QFETCH(QByteArray, backupAfter);
    QFETCH(bool, succeeded);
    QFETCH(QStringList, detail);
    if (!remove.isEmpty())
        QVERIFY(QFile::remove(rif(remove)));
    if (!folder.isEmpty())
        QVERIFY(QDir(rifs()).mkdir(folder));
    CopySucceeded = !succeeded; // so that the result shows

    FakeView view;
    view.level = "Hanger - M6";
    test::ScriptedMessages boxes;
    expectBoxes(boxes, script);
    QCOMPARE(levels::copyLevel(view), succeeded);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif("temple.rif")), slotAfter);
    if (folder != "temple.bak")
        QCOMPARE(contentOf(rif("temple.bak")), backupAfter);
    QCOMPARE(CopySucceeded, succeeded);
    QCOMPARE(view.refreshes, 1);
    QCOMPARE(view.copyReleased, 1);
    for (const QString& name : everything(rifs()))
        QVERIFY2(!name.startsWith('.'), qPrintable(name));
    const auto error = std::find_if(boxes.shown().begin(), boxes.shown().end(),
                                    [](const MessageBox& b) { return b.kind == BoxKind::Error; });
    QVERIFY(error != boxes.shown().end());
    for (const QString& part : detail)
        QVERIFY2(QString::fromStdString(error->detail).contains(part),
                 qPrintable(part + " not in: " + QString::fromStdString(error->detail)));
    QCOMPARE(view.busy, 0);
    QVERIFY(view.busyChanges >= 2);
}

void LevelSwapTest::noLevelSelected() {
    for (const bool before : {false, true}) {
        CopySucceeded = before;
        FakeView view;
        test::ScriptedMessages boxes;
        expectBoxes(boxes, {"plain:No Level Selected"});
        QVERIFY(!levels::copyLevel(view));
        QVERIFY(boxes.allAnswered());
        QCOMPARE(CopySucceeded, before);
        QCOMPARE(view.copyReleased, 1);
        QCOMPARE(view.refreshes, 0);
        QVERIFY(!QFile::exists(rif("temple.bak")));
    }
}

void LevelSwapTest::unusableLevelDirStopsEverything_data() {
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("selected");
    QTest::newRow("folder gone") << false << true;
    QTest::newRow("folder gone, nothing selected") << false << false;
    QTest::newRow("LevelDir empty") << true << true;
}

void LevelSwapTest::unusableLevelDirStopsEverything() {
    QFETCH(bool, empty);
    QFETCH(bool, selected);
    if (empty)
        LevelDir.clear();
    else
        LevelDir = m_game->path().toStdString() + "\\Gone";
    CopySucceeded = true;
    FakeView view;
    if (selected)
        view.level = "Hanger - M6";
    test::ScriptedMessages boxes; // no box of its own: the caller reports the error
    QVERIFY_THROWS_EXCEPTION(Error, levels::copyLevel(view));
    QVERIFY(boxes.shown().empty());
    QVERIFY(CopySucceeded);
    QCOMPARE(view.copyReleased, 0);
    QCOMPARE(view.refreshes, 0);
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("game's temple.rif"));
    QVERIFY(!QFile::exists(rif("temple.bak")));
}

void LevelSwapTest::restore_data() {
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("target");
    QTest::newRow("temple.bak") << "temple.bak"
                                << "temple.rif";
    QTest::newRow("a backup no copy made") << "old.bak"
                                           << "old.rif";
    QTest::newRow("name used as listed") << "TEMPLE.BAK"
                                         << "TEMPLE.rif";
}

void LevelSwapTest::restore() {
    QFETCH(QString, backup);
    QFETCH(QString, target);
    if (target == "TEMPLE.rif") // keep the fixture free of a second spelling of temple.rif
        QVERIFY(QFile::remove(rif("temple.rif")));
    put(rif(backup), "backed up");
    put(rif("fall.bak"), "other backup");

    FakeView view;
    view.mode = 2; // the play mode plays no part
    view.backups = {backup.toStdString(), "fall.bak"};
    view.backup = backup.toStdString();
    test::ScriptedMessages boxes;
    expectBoxes(boxes, {"information:" + target + " RESTORED!"});
    // The backup is moved onto the level in one step before the box: at no moment are both
    // there for another Torvex to trust the backup and then lose it with its deletion.
    boxes.onShow = [&](const MessageBox&) {
        QCOMPARE(contentOf(rif(target)), QByteArray("backed up"));
        QVERIFY(!QFile::exists(rif(backup)));
    };
    levels::restoreBackup(view);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif(target)), QByteArray("backed up"));
    QVERIFY(!QFile::exists(rif(backup)));
    QCOMPARE(view.backups, Names{"fall.bak"});
    QVERIFY(!view.backup);
    QVERIFY(CopySucceeded);
    QCOMPARE(view.refreshes, 1);
    QCOMPARE(view.restoreReleased, 1);
    QCOMPARE(contentOf(rif("fall.rif")), QByteArray("game's fall.rif"));
}

void LevelSwapTest::failedRestores_data() {
    QTest::addColumn<QString>("selected"); // empty: nothing selected
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QStringList>("detail"); // beneath the error box
    QTest::addColumn<Names>("listed");       // baklist's items afterwards: read again or not
    const Names stale{"fall.bak", "temple.bak"};
    QTest::newRow("nothing selected")
        << ""
        << "plain:No Backup Selected" << true << QStringList{} << stale;
    // Gone since the list was read: said so, and the list no longer offers it.
    QTest::newRow("backup deleted by hand")
        << "temple.bak"
        << "error:ERROR CANNOT COPY FILE" << false
        << QStringList{"temple.bak is no longer in ", "\\AvP_Rifs (", "/AvP_Rifs)",
                       "deleted or restored since the list was read",
                       "temple.rif has been left as it was."}
        << Names{"jockey.bak"};
    QTest::newRow("backup is a folder")
        << "fall.bak"
        << "error:ERROR CANNOT COPY FILE" << false
        << QStringList{"\\AvP_Rifs\\fall.bak (", "/AvP_Rifs/fall.rif)",
                       "fall.bak is not a plain file",
                       "fall.rif has been left as it was, and fall.bak is kept"}
        << stale;
    // Restoring it would empty the level file.
    QTest::newRow("backup is empty")
        << "jockey.bak"
        << "error:ERROR CANNOT COPY FILE" << false
        << QStringList{"jockey.bak is empty: it is not a backup of jockey.rif.", "\\AvP_Rifs (",
                       "jockey.rif has been left as it was, and jockey.bak is kept"}
        << stale;
}

void LevelSwapTest::failedRestores() {
    QFETCH(QString, selected);
    QFETCH(QString, box);
    QFETCH(bool, succeeded);
    QFETCH(QStringList, detail);
    QFETCH(Names, listed);
    QVERIFY(QDir(rifs()).mkdir("fall.bak"));
    put(rif("jockey.bak"), "");
    CopySucceeded = true;
    FakeView view;
    view.backups = {"fall.bak", "temple.bak"}; // listed before temple.bak was deleted
    if (!selected.isEmpty())
        view.backup = selected.toStdString();
    const QStringList before = everything(rifs());

    test::ScriptedMessages boxes;
    expectBoxes(boxes, {box});
    levels::restoreBackup(view);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(CopySucceeded, succeeded);
    const bool readAgain = listed != Names{"fall.bak", "temple.bak"};
    QCOMPARE(view.refreshes, readAgain ? 1 : 0);
    QCOMPARE(view.backups, listed);
    QCOMPARE(view.restoreReleased, 1);
    QCOMPARE(everything(rifs()), before);
    for (const char* slot : SlotFiles)
        QCOMPARE(contentOf(rif(slot)), QByteArray("game's ") + slot);
    const QString shown = QString::fromStdString(boxes.shown().at(0).detail);
    for (const QString& part : detail)
        QVERIFY2(shown.contains(part), qPrintable(part + " not in: " + shown));
}

void LevelSwapTest::backupListShowsPlainVisibleBakFiles() {
    for (const char* name : {"temple.bak", "Fall.BAK", ".hidden.bak", "jockey.bak.old", "b.bak"})
        put(rif(name), "x");
    QVERIFY(QDir(rifs()).mkdir("x.bak"));
    QCOMPARE(levels::backupFiles(LevelDir), (Names{"b.bak", "Fall.BAK", "temple.bak"}));
    QCOMPARE(QDir::currentPath(), m_startDir);
    QVERIFY_THROWS_EXCEPTION(Error, levels::backupFiles(m_game->path().toStdString() + "\\Gone"));
}

void LevelSwapTest::faultAtEveryStepLosesNothing_data() {
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("copy, EIO once") << false << EIO << false;
    QTest::newRow("copy, disk full from then on") << false << ENOSPC << true;
    QTest::newRow("copy, access denied once") << false << EACCES << false;
    QTest::newRow("restore, EIO once") << true << EIO << false;
    QTest::newRow("restore, disk full from then on") << true << ENOSPC << true;
    QTest::newRow("restore, access denied once") << true << EACCES << false;
}

// What a failed copy's box says of a file matches what the file holds: a copy whose rename
// was done before a later step failed said that the file had been left as it was.
void checkBoxesSayWhatIsOnDisk(const std::vector<MessageBox>& shown, const QByteArray& slot,
                               const QByteArray& backup, const QByteArray& game,
                               const QString& where, int& advised) {
    for (const MessageBox& box : shown) {
        if (box.kind != BoxKind::Error)
            continue;
        const QString detail = QString::fromStdString(box.detail);
        const QString context = where + "\n" + detail;
        // Said where the system refused to write; a file already in place needs no advice.
        if (detail.contains(QString::fromLocal8Bit(std::strerror(EACCES))) &&
            !detail.contains("already holds")) {
            QVERIFY2(detail.contains("The game's folder is protected"), qPrintable(context));
            ++advised;
        }
        if (box.text == "Couldnt Copy File!!" || box.text == "ERROR CANNOT COPY FILE") {
            const bool restoring = box.text != "Couldnt Copy File!!";
            const bool replaced = restoring ? slot == game : slot != game;
            QVERIFY2(detail.contains(replaced ? "temple.rif already holds"
                                              : "temple.rif has been left as it was"),
                     qPrintable(context));
        }
        if (box.text == "Couldnt Backup FILE" && backup != "<missing>")
            QVERIFY2(detail.contains("temple.bak already holds"), qPrintable(context));
    }
}

// A fault at every step in turn, each on a fresh folder. Whatever the step, every file is
// wholly old or wholly new, no temporary file remains, the game's own temple.rif always
// survives in temple.rif or temple.bak, and the boxes say which.
void LevelSwapTest::faultAtEveryStepLosesNothing() {
    QFETCH(bool, restoring);
    QFETCH(int, error);
    QFETCH(bool, persistent);
    const QByteArray game = "game's temple.rif";
    const QByteArray level = "level hangar.rif";
    const QStringList allowed{"hangar.rif", "temple.bak", "temple.rif"};
    int faults = 0;
    int advised = 0;
    for (long step = 1;; ++step) {
        QVERIFY2(step < 100, "the operation never finished");
        QDir(rifs()).removeRecursively();
        QVERIFY(QDir(m_game->path()).mkdir("AvP_Rifs"));
        put(rif("hangar.rif"), level);
        put(rif("temple.rif"), restoring ? level : game);
        if (restoring)
            put(rif("temple.bak"), game);
        CopySucceeded = false;

        FakeView view;
        view.level = "Hanger - M6";
        view.backup = "temple.bak";
        test::AnyBoxes boxes;
        bool fired;
        bool threw = false;
        {
            const platform::ScopedFault fault(step, error, persistent);
            try {
                if (restoring)
                    levels::restoreBackup(view);
                else
                    levels::copyLevel(view);
            } catch (const std::exception&) {
                // a folder that could not be entered or read: the report is the caller's
                threw = true;
            }
            fired = platform::FaultInjection::fired();
        }
        const QByteArray slot = contentOf(rif("temple.rif"));
        const QByteArray backup = contentOf(rif("temple.bak"));
        const QString where =
            QString("step %1, boxes: %2").arg(step).arg(QString::fromStdString(boxes.texts()));
        QVERIFY2(slot == game || slot == level, qPrintable(where));
        QVERIFY2(backup == game || backup == "<missing>", qPrintable(where));
        QVERIFY2(slot == game || backup == game, qPrintable("game's level lost, " + where));
        QCOMPARE(contentOf(rif("hangar.rif")), level);
        for (const QString& name : everything(rifs()))
            QVERIFY2(allowed.contains(name), qPrintable(name + ", " + where));
        if (CopySucceeded && !threw) // else it may be the backup copy's result
            QCOMPARE(slot, restoring ? game : level);
        checkBoxesSayWhatIsOnDisk(boxes.shown, slot, backup, game, where, advised);
        if (QTest::currentTestFailed())
            return;
        if (!fired) {
            QVERIFY(CopySucceeded);
            QCOMPARE(boxes.shown.back().text, restoring ? "temple.rif RESTORED!" : "DONE!");
            QCOMPARE(slot, restoring ? game : level);
            QCOMPARE(backup, restoring ? QByteArray("<missing>") : game);
            break;
        }
        ++faults;
    }
    // Entering the folder, the copies' steps, the listing and the delete all had their turn.
    // A restore is a move now: the rename, the folder's flush and the listing.
    QVERIFY2(faults >= (restoring ? 5 : 20), qPrintable(QString::number(faults)));
    // A refusal of access anywhere a copy writes says what the player can do about it.
    if (error == EACCES)
        QVERIFY(advised > 0);
}

void LevelSwapTest::fullDisk_data() {
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<int>("slotKiB");
    QTest::addColumn<int>("otherKiB");  // hangar.rif, or temple.bak when restoring
    QTest::addColumn<bool>("readOnly"); // temple.bak: a restore then copies it and keeps it
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("slotAfter"); // "slot", "other"
    QTest::addColumn<QByteArray>("backupAfter");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("level larger than the space left")
        << false << 8 << 40 << false
        << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Copy File!!"} << QByteArray("slot")
        << QByteArray("slot") << QStringList{"hangar.rif", "temple.bak", "temple.rif"};
    QTest::newRow("backup larger than the space left")
        << false << 32 << 4 << false
        << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Backup FILE"} << QByteArray("slot")
        << QByteArray("<missing>") << QStringList{"hangar.rif", "temple.rif"};
    // The backup is moved onto the level: no data is written.
    QTest::newRow("restore larger than the space left")
        << true << 4 << 32 << false << QStringList{"information:temple.rif RESTORED!"}
        << QByteArray("other") << QByteArray("<missing>") << QStringList{"temple.rif"};
    QTest::newRow("restore of a read-only backup larger than the space left")
        << true << 4 << 32 << true << QStringList{"error:ERROR CANNOT COPY FILE"}
        << QByteArray("slot") << QByteArray("other") << QStringList{"temple.bak", "temple.rif"};
}

void LevelSwapTest::fullDisk() {
    QFETCH(bool, restoring);
    QFETCH(int, slotKiB);
    QFETCH(int, otherKiB);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, script);
    QFETCH(QByteArray, slotAfter);
    QFETCH(QByteArray, backupAfter);
    QFETCH(QStringList, files);
    SmallDisk disk;
    if (!disk.mounted())
        QFAIL(qPrintable("cannot mount a small tmpfs (run as root): " + disk.reason()));
    const QString dir = disk.path();
    const QByteArray slot(slotKiB * 1024, 's');
    const QByteArray other(otherKiB * 1024, 'o');
    const QMap<QByteArray, QByteArray> content{
        {"slot", slot}, {"other", other}, {"<missing>", "<missing>"}};
    put(dir + "/temple.rif", slot);
    put(dir + (restoring ? "/temple.bak" : "/hangar.rif"), other);
    if (readOnly)
        QVERIFY(QFile::setPermissions(dir + "/temple.bak", QFile::ReadOwner | QFile::ReadGroup));
    LevelDir = dir.toStdString();
    const bool succeeds = script.last().startsWith("information:");
    CopySucceeded = !succeeds;

    FakeView view;
    view.level = "Hanger - M6";
    view.backup = "temple.bak";
    test::ScriptedMessages boxes;
    expectBoxes(boxes, script);
    if (restoring)
        levels::restoreBackup(view);
    else
        levels::copyLevel(view);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(CopySucceeded, succeeds);
    QCOMPARE(contentOf(dir + "/temple.rif"), content[slotAfter]);
    QCOMPARE(contentOf(dir + "/temple.bak"), content[backupAfter]);
    QCOMPARE(everything(dir), files);
}

// A read-only slot file, and names that mean two files up to case, are left as they are, as
// Windows' own copy leaves them; a read-only backup is restored but stays, and stays listed.
void LevelSwapTest::filesThatMustNotChange_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("restore"); // else a copy of Hanger - M6 for ALIEN
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("changed"); // file:content; the rest stays as it was
    QTest::newRow("read-only slot")
        << "read-only temple.rif" << false
        << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Copy File!!"}
        << QStringList{"temple.bak:game's temple.rif"};
    QTest::newRow("read-only backup")
        << "read-only temple.bak" << true << QStringList{"information:temple.rif RESTORED!"}
        << QStringList{"temple.rif:backed up"};
    QTest::newRow("copy onto twins")
        << "twins" << false << QStringList{"plain:BACKING UP TEMPLE", "error:Couldnt Backup FILE"}
        << QStringList{};
    QTest::newRow("restore onto twins")
        << "twins" << true << QStringList{"error:ERROR CANNOT COPY FILE"} << QStringList{};
}

void LevelSwapTest::filesThatMustNotChange() {
    QFETCH(QString, setup);
    QFETCH(bool, restore);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, changed);
    if (restore)
        put(rif("temple.bak"), "backed up");
    if (setup == "twins") {
        QVERIFY(QFile::remove(rif("temple.rif")));
        put(rif("Temple.rif"), "one");
        put(rif("TEMPLE.rif"), "two");
    } else {
        QVERIFY(QFile::setPermissions(rif(setup.section(' ', 1)),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    QMap<QString, QByteArray> expected;
    for (const QString& name : everything(rifs()))
        expected[name] = contentOf(rif(name));
    for (const QString& change : changed)
        expected[change.section(':', 0, 0)] = change.section(':', 1).toUtf8();

    FakeView view;
    view.level = "Hanger - M6";
    if (restore) {
        view.backups = {"temple.bak"};
        view.backup = "temple.bak";
    }
    test::ScriptedMessages scripted;
    expectBoxes(scripted, boxes);
    if (restore)
        levels::restoreBackup(view);
    else
        levels::copyLevel(view);
    QVERIFY(scripted.allAnswered());
    QCOMPARE(CopySucceeded, setup == "read-only temple.bak");
    QStringList names = everything(rifs());
    names.sort();
    QCOMPARE(names, QStringList(expected.keys()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(contentOf(rif(it.key())), it.value());
    if (setup == "read-only temple.bak")
        QCOMPARE(view.backups, Names{"temple.bak"});
}

void LevelSwapTest::aBackupIsNeverReplaced() {
    // Someone else's backup appears while the notice is up: it stays, and so does the slot.
    FakeView view;
    view.level = "Hanger - M6";
    test::ScriptedMessages boxes;
    expectBoxes(boxes, {"plain:BACKING UP TEMPLE", "error:Couldnt Backup FILE"});
    boxes.onShow = [&](const MessageBox& box) {
        if (box.text == "BACKING UP TEMPLE")
            put(rif("temple.bak"), "the first backup");
    };
    levels::copyLevel(view);
    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("the first backup"));
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("game's temple.rif"));
    QVERIFY(!CopySucceeded);
    QVERIFY(QString::fromStdString(boxes.shown().back().detail).contains("already exists"));
}

void LevelSwapTest::anotherTorvexInTheFolder_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("copy") << false;
    QTest::newRow("restore") << true;
}

void LevelSwapTest::anotherTorvexInTheFolder() {
    QFETCH(bool, restore);
    put(rif("temple.bak"), "game's temple.rif");
    put(rif("temple.rif"), "level hangar.rif");
    // The other holds the folder through a link: the lock follows the folder, not its name.
    const QString link = m_game->filePath("levels");
    QVERIFY(QFile::link(rifs(), link));
    const platform::FolderLock held(link.toStdString());
    QCOMPARE(held.state(), platform::FolderLock::State::Held);

    CopySucceeded = true;
    FakeView view;
    view.level = "Vaults - P3";
    view.backup = "temple.bak";
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Error, "Another Torvex is working in this level folder");
    if (restore)
        levels::restoreBackup(view);
    else
        QVERIFY(!levels::copyLevel(view));
    QVERIFY(boxes.allAnswered());
    QVERIFY(QString::fromStdString(boxes.shown().front().detail)
                .contains(restore ? "Nothing has been restored." : "Nothing has been copied."));
    QVERIFY(!CopySucceeded);
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("game's temple.rif"));
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("level hangar.rif"));
    QCOMPARE(restore ? view.restoreReleased : view.copyReleased, 1);
}

void LevelSwapTest::twoTorvexNeverLoseTheGamesLevel_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("swapped"); // temple.rif holds another level, temple.bak the game's
    QTest::addColumn<bool>("locked");  // else neither meets the other's lock
    const QStringList restore{"restore", "temple.bak"};
    for (const bool locked : {true, false}) {
        const char* const how = locked ? "" : ", no shared lock";
        QTest::addRow("copy and copy%s", how)
            << QStringList{"copy", "0", "Hanger - M6"} << QStringList{"copy", "0", "Vaults - P3"}
            << false << locked;
        QTest::addRow("restore and copy%s", how)
            << restore << QStringList{"copy", "0", "Vaults - P3"} << true << locked;
        QTest::addRow("restore and restore%s", how) << restore << restore << true << locked;
    }
}

// Two Torvex processes, each answering its boxes after random pauses, work in one folder over
// and over; after every round the game's own temple.rif is in the slot or in its backup, and a
// backup holds nothing else. Without a shared lock (a Linux Torvex and one under Wine, or a
// folder that cannot be locked) that rests on the files alone: a restore that left its backup
// beside the restored level until its box was closed lost the level to a copy made meanwhile.
void LevelSwapTest::twoTorvexNeverLoseTheGamesLevel() {
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, swapped);
    QFETCH(bool, locked);
    constexpr int Rounds = 100;
    const QByteArray original = "game's temple.rif";
    const QList<QByteArray> levels{original, "level hangar.rif", "level vaults.rif"};
    const QStringList lock = locked ? QStringList{} : QStringList{"nolock"};
    int overlaps = 0;
    for (int round = 0; round < Rounds; ++round) {
        QTemporaryDir game;
        QVERIFY(QDir(game.path()).mkdir("AvP_Rifs"));
        const QString folder = game.filePath("AvP_Rifs");
        put(folder + "/temple.rif", swapped ? QByteArray("level hangar.rif") : original);
        if (swapped)
            put(folder + "/temple.bak", original);
        put(folder + "/hangar.rif", "level hangar.rif");
        put(folder + "/vaults.rif", "level vaults.rif");

        QProcess a;
        QProcess b;
        const QString seed = QString::number(QRandomGenerator::global()->generate());
        a.start(SWAP_WORKER, QStringList{folder, seed} + lock + first);
        b.start(SWAP_WORKER, QStringList{folder, seed + "1"} + lock + second);
        QVERIFY(a.waitForFinished(20000));
        QVERIFY(b.waitForFinished(20000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QByteArray saidA = a.readAllStandardOutput();
        const QByteArray saidB = b.readAllStandardOutput();
        const auto span = [](const QByteArray& said) {
            const QList<QByteArray> words = said.mid(said.lastIndexOf("worked ")).split(' ');
            return std::pair(words.value(1).toLongLong(), words.value(2).trimmed().toLongLong());
        };
        const auto [startA, endA] = span(saidA);
        const auto [startB, endB] = span(saidB);
        if (startA < endB && startB < endA)
            ++overlaps;
        const QByteArray said = saidA + saidB;

        const QByteArray slot = contentOf(folder + "/temple.rif");
        const QByteArray backup = contentOf(folder + "/temple.bak");
        const QString where =
            QString("round %1: temple.rif holds '%2', temple.bak '%3'; boxes:\n%4")
                .arg(round)
                .arg(QString::fromUtf8(slot), QString::fromUtf8(backup), QString::fromUtf8(said));
        QVERIFY2(slot == original || backup == original, qPrintable(where));
        QVERIFY2(backup == original || backup == "<missing>", qPrintable(where));
        QVERIFY2(levels.contains(slot), qPrintable(where));
        for (const QString& name : everything(folder))
            QVERIFY2(!name.startsWith('.'), qPrintable(name));
    }
    // Otherwise the two never met, and the rounds showed nothing.
    QVERIFY2(overlaps > Rounds / 2, qPrintable(QString("the two processes worked at the same "
                                                       "time in %1 of %2 rounds only")
                                                   .arg(overlaps)
                                                   .arg(Rounds)));
    qInfo("%d of %d rounds had the two at work at once", overlaps, Rounds);
}

void LevelSwapTest::swappedOutLevelComesFromItsBackup_data() {
    QTest::addColumn<QString>("backup"); // what fall.bak is
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("a backup") << "file" << QByteArray("game's fall.rif");
    QTest::newRow("no backup") << "" << QByteArray("level derelict.rif");
    QTest::newRow("a link to its own slot") << "link" << QByteArray("level derelict.rif");
}

// "Waterfall - P1" is fall.rif, PREDATOR's slot, which holds another level once swapped.
void LevelSwapTest::swappedOutLevelComesFromItsBackup() {
    QFETCH(QString, backup);
    QFETCH(QByteArray, copied);
    put(rif("temple.bak"), "game's temple.rif");
    put(rif("fall.rif"), "level derelict.rif");
    if (backup == "file")
        put(rif("fall.bak"), "game's fall.rif");
    else if (backup == "link")
        QVERIFY(QFile::link("fall.rif", rif("fall.bak")));

    FakeView view;
    view.level = "Waterfall - P1";
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, "DONE!");
    levels::copyLevel(view);
    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif("temple.rif")), copied);
    QCOMPARE(contentOf(rif("fall.rif")), QByteArray("level derelict.rif"));
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("game's temple.rif"));
}

// Whatever stands under the backup's name and is no backup of the slot: the copy changes
// nothing and says why. Trusting any of them lost the game's level for good, since a backup is
// never replaced.
void LevelSwapTest::whatIsNoBackupStopsTheCopy_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty file")
        << "empty"
        << "temple.bak is empty: it is not a backup of temple.rif. Move it away and copy again.";
    QTest::newRow("link to another file") << "link hangar.rif"
                                          << "temple.bak is a link to another name: it is not a "
                                             "backup of temple.rif. Move it away and copy again.";
    QTest::newRow("link to the slot") << "link temple.rif"
                                      << "temple.bak is a link to another name: it is not a backup "
                                         "of temple.rif. Move it away and copy again.";
    QTest::newRow("dangling link") << "link nowhere.rif"
                                   << "temple.bak is a link to another name: it is not a backup of "
                                      "temple.rif. Move it away and copy again.";
    QTest::newRow("hard link to the slot")
        << "hard link"
        << "temple.bak is another name of temple.rif (a hard link): it is not a backup of "
           "temple.rif. Move it away and copy again.";
    QTest::newRow("folder")
        << "folder"
        << "temple.bak is a folder: it is not a backup of temple.rif. Move it away and copy again.";
    QTest::newRow("pipe") << "fifo"
                          << "temple.bak is a pipe, device or socket: it is not a backup of "
                             "temple.rif. Move it away and copy again.";
    QTest::newRow("case twins, none of the exact name")
        << "twins"
        << "TEMPLE.BAK and Temple.bak all match temple.bak without regard to case, and none is "
           "named exactly so: none is a backup of temple.rif. Move them away and copy again.";
}

void LevelSwapTest::whatIsNoBackupStopsTheCopy() {
    QFETCH(QString, what);
    QFETCH(QString, why);
    const QString backup = rif("temple.bak");
    if (what == "empty") {
        put(backup, "");
    } else if (what.startsWith("link ")) {
        QVERIFY(QFile::link(what.section(' ', 1), backup));
    } else if (what == "hard link") {
        QCOMPARE(::link(QFile::encodeName(rif("temple.rif")).constData(),
                        QFile::encodeName(backup).constData()),
                 0);
    } else if (what == "folder") {
        QVERIFY(QDir(rifs()).mkdir("temple.bak"));
    } else if (what == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(backup).constData(), 0644), 0);
    } else {
        put(rif("Temple.bak"), "one");
        put(rif("TEMPLE.BAK"), "two");
    }
    QMap<QString, QByteArray> before;
    for (const QString& name : everything(rifs()))
        before[name] = QFileInfo(rif(name)).isFile() ? contentOf(rif(name)) : QByteArray("-");
    CopySucceeded = true;

    FakeView view;
    view.level = "Hanger - M6";
    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Error, "Couldnt Backup FILE");
    QVERIFY(!levels::copyLevel(view));

    QVERIFY(boxes.allAnswered());
    const QString detail = QString::fromStdString(boxes.shown().front().detail);
    for (const QString& part : {why, QString("\nIn "), QString("\\AvP_Rifs ("),
                                QString("temple.rif has not been overwritten.")})
        QVERIFY2(detail.contains(part), qPrintable(part + " not in: " + detail));
    QVERIFY(!CopySucceeded);
    QCOMPARE(view.copyReleased, 1);
    QCOMPARE(view.busyChanges, 0);
    QMap<QString, QByteArray> after;
    for (const QString& name : everything(rifs()))
        after[name] = QFileInfo(rif(name)).isFile() ? contentOf(rif(name)) : QByteArray("-");
    QCOMPARE(after, before);
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("game's temple.rif"));
}

void LevelSwapTest::aRestoreBetweenTheCheckAndTheOverwrite_data() {
    QTest::addColumn<bool>("madeNow"); // the backup is made by this copy, else it was there
    QTest::newRow("backup there before") << false;
    QTest::newRow("backup made by the copy") << true;
}

// Another Torvex, one that does not meet our lock, restores temple.bak (moves it onto
// temple.rif) after the copy has found its backup and before the level replaces the slot: the
// backup the copy relied on is named again, so the game's level survives the overwrite.
void LevelSwapTest::aRestoreBetweenTheCheckAndTheOverwrite() {
    QFETCH(bool, madeNow);
    if (!madeNow) {
        put(rif("temple.bak"), "game's temple.rif");
        put(rif("temple.rif"), "level hangar.rif");
    }
    platform::FolderLock::pretendUnavailable(true);
    FakeView view;
    view.level = "Vaults - P3";
    int copies = 0;
    view.whileCopying = [&] {
        if (++copies == (madeNow ? 2 : 1)) // at the level copy
            QVERIFY(QFile::rename(rif("temple.bak"), rif("temple.rif")) ||
                    (QFile::remove(rif("temple.rif")) &&
                     QFile::rename(rif("temple.bak"), rif("temple.rif"))));
    };
    test::ScriptedMessages boxes;
    if (madeNow)
        boxes.expect(BoxKind::Plain, "BACKING UP TEMPLE");
    boxes.expect(BoxKind::Plain, "DONE!");
    QVERIFY(levels::copyLevel(view));
    platform::FolderLock::pretendUnavailable(false);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif("temple.rif")), QByteArray("level vaults.rif"));
    QCOMPARE(contentOf(rif("temple.bak")), QByteArray("game's temple.rif"));
    for (const QString& name : everything(rifs()))
        QVERIFY2(!name.startsWith('.'), qPrintable(name));
}

void LevelSwapTest::relativeLevelFolder_data() {
    QTest::addColumn<bool>("heldElsewhere"); // another Torvex holds the folder's lock
    QTest::newRow("copy") << false;
    QTest::newRow("the lock is the folder's") << true;
}

// A level folder named relative to the current folder means that folder at every step: the
// lock, the backup and the copy. Entering it first made the lock and the copy look for it
// again inside itself.
void LevelSwapTest::relativeLevelFolder() {
    QFETCH(bool, heldElsewhere);
    QVERIFY(QDir::setCurrent(m_game->path()));
    LevelDir = "AvP_Rifs";
    std::optional<platform::FolderLock> other;
    if (heldElsewhere)
        other.emplace(rifs().toStdString());

    FakeView view;
    view.level = "Hanger - M6";
    test::ScriptedMessages boxes;
    if (heldElsewhere)
        boxes.expect(BoxKind::Error, "Another Torvex is working in this level folder");
    else
        expectBoxes(boxes, {"plain:BACKING UP TEMPLE", "plain:DONE!"});
    QCOMPARE(levels::copyLevel(view), !heldElsewhere);

    QVERIFY(boxes.allAnswered());
    QCOMPARE(contentOf(rif("temple.rif")),
             QByteArray(heldElsewhere ? "game's temple.rif" : "level hangar.rif"));
    QCOMPARE(contentOf(rif("temple.bak")),
             QByteArray(heldElsewhere ? "<missing>" : "game's temple.rif"));
    QCOMPARE(view.backups, heldElsewhere ? Names{} : Names{"temple.bak"});
    QCOMPARE(QDir::currentPath(), m_game->path());
}

// A copy killed mid-way leaves its temporary file, and maybe the second name it held a backup
// by; the first listing of the folder removes them, unless the file has no other name left.
void LevelSwapTest::leftoversGoAtTheFirstListing() {
    put(rif(".temple.rif.torvex-a1b2c3"), "half a level");
    QCOMPARE(::link(QFile::encodeName(rif("fall.rif")).constData(),
                    QFile::encodeName(rif(".fall.bak.torvex-hold-x1y2z3")).constData()),
             0);
    put(rif(".jockey.bak.torvex-hold-q1w2e3"), "all that is left of it");
    put(rif(".profile.torvex-settings"), "not ours");
    const QStringList before = everything(rifs());

    QCOMPARE(levels::backupFiles(LevelDir), Names{});

    QStringList expected = before;
    expected.removeOne(".temple.rif.torvex-a1b2c3");
    expected.removeOne(".fall.bak.torvex-hold-x1y2z3");
    QCOMPARE(everything(rifs()), expected);
    QCOMPARE(contentOf(rif("fall.rif")), QByteArray("game's fall.rif"));
}

QTEST_APPLESS_MAIN(LevelSwapTest)
#include "tst_levelswap.moc"
