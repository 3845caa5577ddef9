// The game directory dialog: when OK is offered, what OK, Cancel and the close box do, the
// menu's preset, and how it hands over to the next search.

#include "AnyBoxes.h"
#include "GamePrefix.h"
#include "ScriptedMessages.h"
#include "core/AppControl.h"
#include "core/Globals.h"
#include "gamedir/GameDirSearch.h"
#include "gamedir/Tavpdirdlg.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FileListBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

using namespace torvex;

namespace {

const char* const ConfigFile = "drive_c/windows/Morvaneutil.cfg";
const char* const MustSpecify = "You MUST Specify AVP location";
const char* const Quitting = "No AVP Dir Specified..Quitting!!";

// A prefix holding the game in C:\Games\AvP, a folder without it, and a second drive d:
// with avp.exe in its root; the dialog is built inside it, as at start-up.
struct Setup {
    test::GamePrefix prefix;
    QString oldCurrent = QDir::currentPath();
    std::unique_ptr<Tavpdirdlg> dialog;
    QStringList refreshed;
    int quits = 0;

    Setup() {
        prefix.write("drive_c/Games/AvP/avp.exe", "");
        prefix.write("drive_c/Games/AvP/readme.txt", "");
        prefix.mkdir("drive_c/Games/AvP/AvP_Rifs");
        prefix.mkdir("drive_c/Games/NoExe");
        prefix.write("ddrive/AVP.EXE", "");
        QFile::link("../ddrive", prefix.path("dosdevices/d:"));
        QDir::setCurrent(prefix.path("drive_c/Games"));
        resetGlobals();
        ConfigFileName = "C:\\windows\\Morvaneutil.cfg";
        appControl().requestQuit = [this] { ++quits; };
        dialog =
            std::make_unique<Tavpdirdlg>(Tavpdirdlg::Services{[this](const std::string& levelDir) {
                refreshed << QString::fromStdString(levelDir);
            }});
    }
    ~Setup() {
        dialog.reset();
        appControl().requestQuit = nullptr;
        QDir::setCurrent(oldCurrent);
    }

    // Opens a row of the folder list as a double click or Enter does.
    void open(const QString& path) {
        DirectoryListBox* list = dialog->DirectoryListBox1;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString() == path) {
                list->setCurrentRow(row);
                QTest::keyClick(list, Qt::Key_Return);
                return;
            }
        QFAIL(qPrintable("no row for " + path));
    }
    void pickDrive(const QString& drive) {
        DriveComboBox* box = dialog->DriveComboBox1;
        const int index = box->findText(drive);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString directory() const {
        return QString::fromStdString(dialog->DirectoryListBox1->directory());
    }
    bool okEnabled() const { return dialog->Button1->isEnabled(); }
    void chooseGame() {
        dialog->DirectoryListBox1->setDirectory("C:\\Games\\AvP");
        dialog->FileListBox1->setCurrentRow(0);
    }
};

QString str(const std::string& text) {
    return QString::fromStdString(text);
}

// Windows' dialog font, which the dialog was laid out for; the dialog takes the desktop's.
QFont designedFont() {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

// The rows of a list that show whole.
int wholeRows(const QListWidget* list) {
    return list->viewport()->height() / list->sizeHintForRow(0);
}

} // namespace

namespace {

// Records every box and answers OK: for runs where a fault decides whether a box comes.
} // namespace

class AvpDirDlgTest : public QObject {
    Q_OBJECT
private slots:
    void looksAsDesigned();
    void growsWithTheDesktopFont_data();
    void growsWithTheDesktopFont();
    void currentDirShowsThePathsEnd();
    void folderListShowsThePathAndSubFolders();
    void okOnlyWithAvpExeSelected();
    void noChangeKeepsOk();
    void outcomes_data();
    void outcomes();
    void okAtDriveRoot();
    void reachesTheGameThroughDotFolders();
    void okWhenTheFileCannotBeWritten_data();
    void okWhenTheFileCannotBeWritten();
    void okWhenTheWriteFailsMidway();
    void preset_data();
    void preset();
    void presetWithoutAnyFolder();
    void nextSearchFindsWhatOkWrote_data();
    void nextSearchFindsWhatOkWrote();
    void byKeyboardAlone_data();
    void byKeyboardAlone();
    void acceptsTodaysCopies_data();
    void acceptsTodaysCopies();
    void withoutAPrefix();
};

void AvpDirDlgTest::looksAsDesigned() {
    Setup setup;
    Tavpdirdlg& d = *setup.dialog;
    // The places below are those of the font the dialog was designed for.
    d.setFont(designedFont());
    QCOMPARE(d.windowTitle(), QString("Enter Your Avp Directory"));
    QCOMPARE(d.size(), QSize(308, 187));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    // Where it was designed, not centred, also when shown over a parent.
    QWidget parent;
    parent.setGeometry(500, 400, 600, 500);
    d.setParent(&parent, d.windowFlags());
    d.show();
    QCOMPARE(d.pos(), QPoint(211, 182));
    d.hide();
    d.setParent(nullptr, d.windowFlags());
    const std::vector<std::pair<QWidget*, QRect>> places{{d.GroupBox1, {0, 0, 305, 41}},
                                                         {d.FileListBox1, {0, 48, 145, 97}},
                                                         {d.DirectoryListBox1, {160, 48, 145, 97}},
                                                         {d.DriveComboBox1, {0, 152, 145, 19}},
                                                         {d.Button1, {160, 152, 65, 33}},
                                                         {d.Button2, {232, 152, 65, 33}}};
    for (const auto& [widget, place] : places)
        QCOMPARE(widget->geometry(), place);
    QCOMPARE(d.olddir->parentWidget(), d.GroupBox1);
    QCOMPARE(d.olddir->pos(), QPoint(8, 20));
    QCOMPARE(d.GroupBox1->title(), QString("Current AVP Dir:"));
    QCOMPARE(d.olddir->text(), QString("No Dir Specified"));
    QCOMPARE(d.Button1->text(), QString("&OK"));
    QCOMPARE(d.Button2->text(), QString("&Cancel"));
    QVERIFY(!d.Button1->isEnabled());
    QCOMPARE(d.FileListBox1->mask(), std::string("avp.exe;avp_classic.exe"));
    // The lists start on the working directory, in program form.
    QCOMPARE(setup.directory(), QString("C:\\Games"));
    QCOMPARE(d.DriveComboBox1->drive(), 'c');
    QVERIFY(d.FileListBox1->names().isEmpty());
}

// With a larger desktop font the dialog grows: as many rows of each list show as at the
// designed font, names and captions whole, nothing over anything else. Also when the desktop's
// font changes after the dialog was first shown.
void AvpDirDlgTest::growsWithTheDesktopFont_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("afterShowing");
    QTest::newRow("12 points at 96 dpi") << 16 << false;
    QTest::newRow("larger still") << 22 << false;
    QTest::newRow("larger after the first showing") << 22 << true;
    QTest::newRow("smaller: as designed") << 9 << false;
}

void AvpDirDlgTest::growsWithTheDesktopFont() {
    QFETCH(int, pixels);
    QFETCH(bool, afterShowing);
    int designedRows = 0;
    {
        Setup designed;
        designed.dialog->setFont(designedFont());
        designed.dialog->show();
        designedRows = wholeRows(designed.dialog->DirectoryListBox1);
    }
    QVERIFY(designedRows >= 5);

    Setup setup;
    Tavpdirdlg& d = *setup.dialog;
    QFont font = designedFont();
    font.setPixelSize(pixels);
    if (afterShowing) {
        d.setFont(designedFont());
        d.show();
        QCOMPARE(d.size(), QSize(308, 187));
    }
    d.setFont(font);
    d.show();
    setup.chooseGame();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    if (pixels <= 11) {
        QCOMPARE(d.size(), QSize(308, 187));
        return;
    }
    QVERIFY2(d.width() > 308 && d.height() > 187,
             qPrintable(QString("%1 x %2").arg(d.width()).arg(d.height())));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.pos(), QPoint(211, 182));
    for (const QListWidget* list : {static_cast<QListWidget*>(d.DirectoryListBox1),
                                    static_cast<QListWidget*>(d.FileListBox1)}) {
        QVERIFY2(wholeRows(list) >= designedRows, qPrintable(list->metaObject()->className()));
        for (int row = 0; row < list->count(); ++row)
            QVERIFY2(list->visualItemRect(list->item(row)).right() < list->viewport()->width(),
                     qPrintable(list->item(row)->text()));
    }
    const QList<QWidget*> controls = {d.GroupBox1,      d.FileListBox1, d.DirectoryListBox1,
                                      d.DriveComboBox1, d.Button1,      d.Button2};
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY(d.rect().contains(controls[i]->geometry()));
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY(!controls[i]->geometry().intersects(controls[j]->geometry()));
    }
    for (const QPushButton* button : {d.Button1, d.Button2})
        QVERIFY2(button->sizeHint().height() <= button->height() &&
                     QFontMetrics(font).horizontalAdvance(button->text().remove('&')) <
                         button->width(),
                 qPrintable(button->text()));
    QVERIFY(d.GroupBox1->contentsRect().contains(d.olddir->geometry()));
    QVERIFY(d.olddir->sizeHint().height() <= d.olddir->height());
}

// A long game folder shows its end, the folder's own name, with the whole path as its tooltip
// and as what a screen reader reads.
void AvpDirDlgTest::currentDirShowsThePathsEnd() {
    Setup setup;
    const char* const deep = "drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator "
                             "Classic 2000/AvP_Classic";
    setup.prefix.write(QString(deep) + "/avp.exe", "");
    GameDir = "C:\\Program Files (x86)\\Fox Interactive\\Aliens versus Predator Classic "
              "2000\\AvP_Classic\\";
    Tavpdirdlg& d = *setup.dialog;
    d.presetFromGameDir();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.olddir->text(), str(GameDir));
    const auto* label = qobject_cast<ElidedLabel*>(d.olddir);
    QVERIFY(label);
    const QString shown = label->shownText();
    QVERIFY2(shown.startsWith(QChar(0x2026)) && shown.endsWith("AvP_Classic\\"), qPrintable(shown));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
    QVERIFY(d.GroupBox1->contentsRect().contains(label->geometry()));
}

void AvpDirDlgTest::folderListShowsThePathAndSubFolders() {
    Setup setup;
    setup.dialog->DirectoryListBox1->setDirectory("c:\\games\\avp\\");
    DirectoryListBox* list = setup.dialog->DirectoryListBox1;
    QStringList paths;
    for (int row = 0; row < list->count(); ++row)
        paths << list->item(row)->data(Qt::UserRole).toString();
    // Root and the folders down to the current one, then its sub-folders.
    QCOMPARE(paths,
             QStringList({"c:\\", "c:\\games", "c:\\games\\avp", "c:\\games\\avp\\AvP_Rifs"}));
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(setup.directory(), QString("c:\\games\\avp"));
    QCOMPARE(setup.dialog->FileListBox1->names(), QStringList{"avp.exe"});
}

void AvpDirDlgTest::okOnlyWithAvpExeSelected() {
    Setup setup;
    Tavpdirdlg& d = *setup.dialog;
    setup.open("C:\\Games\\AvP");
    QCOMPARE(d.FileListBox1->names(), QStringList{"avp.exe"});
    QVERIFY(!setup.okEnabled());
    d.FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());

    // Any change of folder disables OK until avp.exe is selected again.
    setup.open("C:\\Games\\AvP\\AvP_Rifs");
    QVERIFY(!setup.okEnabled());
    QVERIFY(d.FileListBox1->names().isEmpty());
    setup.open("C:\\Games\\AvP");
    QVERIFY(!setup.okEnabled());
    d.FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());

    // So does a change of drive; the folder list goes to the drive's root first ...
    setup.pickDrive("d:");
    QCOMPARE(setup.directory(), QString("D:\\"));
    QVERIFY(!setup.okEnabled());
    QCOMPARE(d.FileListBox1->names(), QStringList{"AVP.EXE"});
    d.FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());
    // ... and back to the folder it last showed on a drive.
    setup.pickDrive("c:");
    QCOMPARE(setup.directory(), QString("C:\\Games\\AvP"));
    QCOMPARE(d.DriveComboBox1->drive(), 'c');
    QVERIFY(!setup.okEnabled());

    // Clearing the selection leaves OK as it was.
    d.FileListBox1->setCurrentRow(0);
    d.FileListBox1->clearSelection();
    QVERIFY(setup.okEnabled());
}

void AvpDirDlgTest::noChangeKeepsOk() {
    Setup setup;
    Tavpdirdlg& d = *setup.dialog;
    setup.open("C:\\Games\\AvP");
    d.FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());

    // Opening the folder that is current, or picking the drive that is shown, is no change:
    // the file list keeps its selection and OK stays on.
    setup.open("C:\\Games\\AvP");
    QCOMPARE(setup.directory(), QString("C:\\Games\\AvP"));
    QCOMPARE(d.FileListBox1->selectedItems().size(), 1);
    QVERIFY(setup.okEnabled());
    setup.pickDrive("c:");
    QCOMPARE(setup.directory(), QString("C:\\Games\\AvP"));
    QCOMPARE(d.FileListBox1->selectedItems().size(), 1);
    QVERIFY(setup.okEnabled());
}

void AvpDirDlgTest::outcomes_data() {
    QTest::addColumn<QString>("gameDir");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer"); // to "You MUST Specify AVP location"; -1: not asked
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<QString>("gameDirAfter");

    const int notAsked = -1;
    const int ok = int(BoxButton::Ok);
    const int cancel = int(BoxButton::Cancel);
    const QString known = "E:\\Old\\";
    const QString chosen = "C:\\Games\\AvP\\";
    QTest::newRow("known, OK") << known << "ok" << notAsked << true << false << chosen;
    QTest::newRow("known, Cancel") << known << "cancel" << notAsked << true << false << known;
    QTest::newRow("known, close box") << known << "close" << notAsked << true << false << known;
    QTest::newRow("known, Esc") << known << "esc" << notAsked << true << false << known;
    QTest::newRow("empty, OK") << ""
                               << "ok" << notAsked << true << false << chosen;
    QTest::newRow("empty, Cancel, then OK") << ""
                                            << "cancel" << ok << false << false << "";
    QTest::newRow("empty, close box, then OK") << ""
                                               << "close" << ok << false << false << "";
    QTest::newRow("empty, Esc, then OK") << ""
                                         << "esc" << ok << false << false << "";
    QTest::newRow("empty, Cancel, then Cancel") << ""
                                                << "cancel" << cancel << false << true << "";
    QTest::newRow("empty, close box, then Cancel") << ""
                                                   << "close" << cancel << false << true << "";
}

void AvpDirDlgTest::outcomes() {
    QFETCH(QString, gameDir);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, quit);
    QFETCH(QString, gameDirAfter);

    Setup setup;
    const QByteArray before = "E:\\Old\\\r\nsecond line\r\n";
    setup.prefix.write(ConfigFile, before);
    GameDir = gameDir.toStdString();
    LevelDir = gameDir.isEmpty() ? "" : (gameDir + "avp_rifs").toStdString();
    const std::string levelDirBefore = LevelDir;
    setup.chooseGame();
    setup.dialog->show();

    test::ScriptedMessages boxes;
    if (answer >= 0)
        boxes.expect(BoxKind::Error, MustSpecify, BoxButton(answer));
    if (quit)
        boxes.expect(BoxKind::Plain, Quitting);
    if (action == "ok")
        setup.dialog->Button1->click();
    else if (action == "cancel")
        setup.dialog->Button2->click();
    else if (action == "close")
        setup.dialog->close();
    else
        QTest::keyClick(setup.dialog.get(), Qt::Key_Escape);

    QVERIFY(boxes.allAnswered());
    if (answer >= 0)
        QCOMPARE(boxes.shown().at(0).buttons,
                 (std::vector<BoxButton>{BoxButton::Ok, BoxButton::Cancel}));
    QCOMPARE(setup.dialog->isVisible(), !closed);
    QCOMPARE(setup.quits, quit ? 1 : 0);
    QCOMPARE(str(GameDir), gameDirAfter);
    QVERIFY(!GameDirFound);
    if (action == "ok") {
        // Line 1 is replaced; the lines other programs keep there stay.
        QCOMPARE(setup.prefix.read(ConfigFile), QByteArray("C:\\Games\\AvP\\\r\nsecond line\r\n"));
        QCOMPARE(str(LevelDir), QString("C:\\Games\\AvP\\avp_rifs"));
        QCOMPARE(setup.refreshed, QStringList{"C:\\Games\\AvP\\avp_rifs"});
    } else {
        QCOMPARE(setup.prefix.read(ConfigFile), before);
        QCOMPARE(LevelDir, levelDirBefore);
        QVERIFY(setup.refreshed.isEmpty());
    }
}

void AvpDirDlgTest::okAtDriveRoot() {
    Setup setup;
    setup.pickDrive("d:");
    setup.dialog->FileListBox1->setCurrentRow(0);
    setup.dialog->Button1Click();
    QCOMPARE(str(GameDir), QString("D:\\"));
    QCOMPARE(str(LevelDir), QString("D:\\avp_rifs"));
    QCOMPARE(setup.prefix.read(ConfigFile), QByteArray("D:\\\r\n"));
}

void AvpDirDlgTest::reachesTheGameThroughDotFolders() {
    // Steam's default library on Linux, ~/.local/share/Steam, seen through the Z: drive by a
    // player whose prefix tells nothing about the game.
    Setup setup;
    const QString library = "zroot/home/player/.local/share/Steam/steamapps/common/AvP";
    setup.prefix.write(library + "/AvP.exe", "");
    setup.prefix.mkdir("zroot/home/player/.cache");
    setup.prefix.mkdir("zroot/home/player/Games");
    QFile::link("../zroot", setup.prefix.path("dosdevices/z:"));
    setup.dialog->DirectoryListBox1->setDirectory("Z:\\");
    QString folder = "Z:\\";
    for (const char* name :
         {"home", "player", ".local", "share", "Steam", "steamapps", "common", "AvP"}) {
        folder += (folder.endsWith('\\') ? "" : "\\") + QString(name);
        setup.open(folder);
        QCOMPARE(setup.directory(), folder);
    }
    // The dot-folders are listed in the list's own order, ahead of the names with letters.
    setup.open("Z:\\home\\player");
    DirectoryListBox* list = setup.dialog->DirectoryListBox1;
    QStringList below;
    for (int row = list->currentRow() + 1; row < list->count(); ++row)
        below << list->item(row)->text().trimmed();
    QCOMPARE(below, QStringList({".cache", ".local", "Games"}));

    setup.dialog->DirectoryListBox1->setDirectory(folder.toStdString());
    setup.dialog->FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());
    setup.dialog->Button1Click();
    QCOMPARE(str(GameDir), folder + "\\");
    QCOMPARE(setup.prefix.read(ConfigFile), (folder + "\\\r\n").toLocal8Bit());
}

// A standard user may not write the Windows folder: the choice is used all the same, kept for
// this user, and the player is told what could not be written, why, and where it is kept.
void AvpDirDlgTest::okWhenTheFileCannotBeWritten_data() {
    QTest::addColumn<bool>("userFileWritable");
    QTest::newRow("kept for this user") << true;
    QTest::newRow("this user's file cannot be written either") << false;
}

void AvpDirDlgTest::okWhenTheFileCannotBeWritten() {
    QFETCH(bool, userFileWritable);
    Setup setup;
    GameDir = "E:\\Old\\";
    LevelDir = "E:\\Old\\avp_rifs";
    ConfigFileName = "C:\\no such folder\\Morvaneutil.cfg";
    if (!userFileWritable) // the settings folder's place is taken by a file
        setup.prefix.write("config/torvex", "");
    setup.chooseGame();
    setup.dialog->show();

    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, userFileWritable ? "The game's folder is kept for this user only"
                                                  : "The game's folder is used until Torvex ends");
    setup.dialog->Button1->click();
    QVERIFY(boxes.allAnswered());
    const QString detail = str(boxes.shown().at(0).detail);
    QVERIFY2(detail.startsWith("Cannot write the file C:\\no such folder\\Morvaneutil.cfg"
                               " (") &&
                 detail.contains(": No such file or directory."),
             qPrintable(detail));
    const QString userFile = setup.prefix.path("config/torvex/gamedir.cfg");
    QCOMPARE(detail.contains(userFile), userFileWritable);

    QVERIFY(!setup.dialog->isVisible());
    QCOMPARE(str(GameDir), QString("C:\\Games\\AvP\\"));
    QCOMPARE(str(LevelDir), QString("C:\\Games\\AvP\\avp_rifs"));
    QCOMPARE(setup.refreshed, QStringList{"C:\\Games\\AvP\\avp_rifs"});
    QVERIFY(!setup.prefix.exists("drive_c/no such folder"));
    QCOMPARE(setup.prefix.read("config/torvex/gamedir.cfg"),
             userFileWritable ? "C:\\Games\\AvP\\\r\n" + setup.prefix.path("").toUtf8() + "\r\n"
                              : QByteArray("<missing>"));
}

// Whichever step of the replace fails, the file is wholly old or wholly new; a failure leaves
// the choice kept for this user instead.
void AvpDirDlgTest::okWhenTheWriteFailsMidway() {
    Setup setup;
    const QByteArray before = "E:\\Old\\\r\nsecond line\r\n";
    setup.prefix.write(ConfigFile, before);
    setup.chooseGame();
    for (long step = 1;; ++step) {
        GameDir = "E:\\Old\\";
        setup.refreshed.clear();
        setup.dialog->show();
        // A box comes only when the step failed.
        test::AnyBoxes boxes;
        const QByteArray after = "C:\\Games\\AvP\\\r\nsecond line\r\n";
        boxes.onShow = [&](const MessageBox& box) {
            QCOMPARE(box.kind, BoxKind::Plain);
            // Either file may be the one that failed; the other keeps the choice.
            const bool sharedFailed = box.text == "The game's folder is kept for this user only";
            QVERIFY2(sharedFailed ||
                         box.text == "The game's folder is kept in the shared file only",
                     box.text.c_str());
            // A failure after the rename (flushing the folder) leaves the new file.
            const QByteArray now = setup.prefix.read(ConfigFile);
            QVERIFY2(now == (sharedFailed ? before : after) || now == after, now.constData());
            QCOMPARE(QDir(setup.prefix.path("drive_c/windows")).entryList(QDir::Files),
                     QStringList{"Morvaneutil.cfg"});
        };
        {
            platform::ScopedFault fault(step, EIO);
            setup.dialog->Button1Click();
            if (!boxes.shown.empty()) {
                QCOMPARE(boxes.shown.size(), std::size_t(1));
                if (boxes.shown[0].text == "The game's folder is kept for this user only")
                    QCOMPARE(setup.prefix.read("config/torvex/gamedir.cfg").left(16),
                             QByteArray("C:\\Games\\AvP\\\r\n/"));
                QCOMPARE(str(GameDir), QString("C:\\Games\\AvP\\"));
                QCOMPARE(setup.refreshed, QStringList{"C:\\Games\\AvP\\avp_rifs"});
                QVERIFY(!setup.dialog->isVisible());
                continue;
            }
            QVERIFY2(!platform::FaultInjection::fired(), "a failed step went unnoticed");
        }
        QVERIFY(step > 1);
        break;
    }
    QCOMPARE(setup.prefix.read(ConfigFile), QByteArray("C:\\Games\\AvP\\\r\nsecond line\r\n"));
    QVERIFY(!setup.dialog->isVisible());
}

void AvpDirDlgTest::preset_data() {
    QTest::addColumn<QString>("gameDir");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<char>("drive");
    QTest::newRow("with avp.exe") << "C:\\Games\\AvP"
                                  << "C:\\Games\\AvP" << true << 'c';
    QTest::newRow("trailing separator") << "C:\\Games\\AvP\\"
                                        << "C:\\Games\\AvP" << true << 'c';
    QTest::newRow("other case") << "c:\\GAMES\\avp\\"
                                << "c:\\GAMES\\avp" << true << 'c';
    QTest::newRow("drive root") << "D:\\"
                                << "D:\\" << true << 'd';
    QTest::newRow("without avp.exe") << "C:\\Games\\NoExe\\"
                                     << "C:\\Games\\NoExe" << false << 'c';
    // A game that was moved or removed: the nearest folder above it that is still there.
    QTest::newRow("game folder gone") << "C:\\Games\\Gone\\"
                                      << "C:\\Games" << false << 'c';
    QTest::newRow("game folder and its parent gone") << "C:\\Old\\Games\\AvP"
                                                     << "C:\\" << false << 'c';
}

void AvpDirDlgTest::preset() {
    QFETCH(QString, gameDir);
    QFETCH(QString, directory);
    QFETCH(bool, okEnabled);
    QFETCH(char, drive);
    Setup setup;
    // Start elsewhere with OK on, so the drive box has to follow and OK has to be decided.
    setup.pickDrive("d:");
    setup.dialog->FileListBox1->setCurrentRow(0);
    QVERIFY(setup.okEnabled());
    GameDir = gameDir.toStdString();
    setup.dialog->presetFromGameDir();
    QCOMPARE(setup.dialog->olddir->text(), gameDir);
    QCOMPARE(setup.directory(), directory);
    QCOMPARE(setup.okEnabled(), okEnabled);
    QCOMPARE(setup.dialog->DriveComboBox1->drive(), drive);
    QCOMPARE(setup.dialog->FileListBox1->selectedItems().size(), okEnabled ? 1 : 0);
}

void AvpDirDlgTest::presetWithoutAnyFolder() {
    Setup setup;
    // Without a known directory the preset changes nothing.
    setup.dialog->presetFromGameDir();
    QCOMPARE(setup.dialog->olddir->text(), QString("No Dir Specified"));
    QCOMPARE(setup.directory(), QString("C:\\Games"));

    // Nor with one on a drive that is not there.
    GameDir = "Q:\\Games\\AvP\\";
    setup.dialog->presetFromGameDir();
    QCOMPARE(setup.dialog->olddir->text(), QString("Q:\\Games\\AvP\\"));
    QCOMPARE(setup.directory(), QString("C:\\Games"));
}

// The first search ends in the dialog; OK there keeps the choice for this user, and the next
// search takes it first, without a box, whether or not the shared file could be written.
void AvpDirDlgTest::nextSearchFindsWhatOkWrote_data() {
    QTest::addColumn<bool>("sharedWritable");
    QTest::newRow("shared file") << true;
    QTest::newRow("kept for this user") << false;
}

void AvpDirDlgTest::nextSearchFindsWhatOkWrote() {
    QFETCH(bool, sharedWritable);
    Setup setup;
    class DialogView : public gamedir::SearchView {
    public:
        explicit DialogView(Setup& s) : m_setup(s) {}
        void showBackupsOf(const std::string& levelDir) override {
            m_setup.refreshed << "search: " + QString::fromStdString(levelDir);
        }
        void askForGameDir() override {
            QTimer::singleShot(0, m_setup.dialog.get(), [this] {
                if (!sharedWritable)
                    ConfigFileName = "C:\\no such folder\\Morvaneutil.cfg";
                m_setup.chooseGame();
                m_setup.dialog->Button1->click();
                // Never hang the run when OK did not close it.
                if (m_setup.dialog->isVisible()) {
                    stillOpen = true;
                    m_setup.dialog->done(QDialog::Rejected);
                }
            });
            m_setup.dialog->exec();
        }

        bool stillOpen = false;
        bool sharedWritable = true;

    private:
        Setup& m_setup;
    } view(setup);
    view.sharedWritable = sharedWritable;

    test::ScriptedMessages boxes;
    boxes.expect(BoxKind::Plain, "Avp Path Registry Entry Not Found!!!!!");
    boxes.expect(BoxKind::Plain, "Config File Not Found!!");
    if (!sharedWritable)
        boxes.expect(BoxKind::Plain, "The game's folder is kept for this user only");
    gamedir::searchGameDir(view);
    QVERIFY(!view.stillOpen);
    QVERIFY(!GameDirFound);
    QCOMPARE(str(LevelDir), QString("C:\\Games\\AvP\\avp_rifs"));

    gamedir::searchGameDir(view);
    QVERIFY(boxes.allAnswered());
    QVERIFY(GameDirFound);
    QCOMPARE(setup.refreshed,
             QStringList({"C:\\Games\\AvP\\avp_rifs", "search: C:\\Games\\AvP\\avp_rifs"}));
    QCOMPARE(setup.prefix.exists(ConfigFile), sharedWritable);
}

// The game found without a mouse: typing a folder's name selects it and Enter opens it; in
// the file list the key that moves the mark selects avp.exe, which offers OK, and Enter
// presses OK.
void AvpDirDlgTest::byKeyboardAlone_data() {
    QTest::addColumn<QString>("fileKeys"); // before Enter, in the file list
    QTest::addColumn<bool>("okBeforeEnter");
    QTest::newRow("Down, then Enter") << "Down" << true;
    QTest::newRow("Home, then Enter") << "Home" << true;
    QTest::newRow("Space, then Enter") << "Space" << true;
    QTest::newRow("Enter alone") << "" << false;
}

void AvpDirDlgTest::byKeyboardAlone() {
    QFETCH(QString, fileKeys);
    QFETCH(bool, okBeforeEnter);

    Setup setup;
    Tavpdirdlg& d = *setup.dialog;
    GameDir = "C:\\Old\\";
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(setup.directory(), QString("C:\\Games"));
    d.DirectoryListBox1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), d.DirectoryListBox1);

    QTest::keyClicks(d.DirectoryListBox1, "av");
    QVERIFY(d.DirectoryListBox1->currentItem());
    QCOMPARE(d.DirectoryListBox1->currentItem()->text(), QString("AvP"));
    QTest::keyClick(d.DirectoryListBox1, Qt::Key_Return);
    QCOMPARE(setup.directory(), QString("C:\\Games\\AvP"));
    QVERIFY(d.isVisible());

    QTest::keyClick(d.DirectoryListBox1, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), d.FileListBox1);
    QVERIFY(!setup.okEnabled());
    if (!fileKeys.isEmpty())
        QTest::keyClick(d.FileListBox1, QKeySequence(fileKeys)[0].key());
    QCOMPARE(setup.okEnabled(), okBeforeEnter);
    QTest::keyClick(d.FileListBox1, Qt::Key_Return);

    QCOMPARE(str(GameDir), QString("C:\\Games\\AvP\\"));
    QCOMPARE(setup.prefix.read(ConfigFile), QByteArray("C:\\Games\\AvP\\\r\n"));
    QTRY_VERIFY(!d.isVisible());
}

// Steam's and GOG's copies ship AvP_Classic.exe, Steam's in bin: the list shows it, OK takes
// it, and the game's folder is the one that holds avp_rifs.
void AvpDirDlgTest::acceptsTodaysCopies_data() {
    QTest::addColumn<QStringList>("files"); // below C:\Steam\AvP
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("gameDir");
    QTest::newRow("Steam: bin\\AvP_Classic.exe")
        << QStringList{"avp_rifs/", "bin/AvP_Classic.exe", "bin/steam_api.dll"}
        << "C:\\Steam\\AvP\\bin" << QStringList{"AvP_Classic.exe"} << 0 << "C:\\Steam\\AvP\\";
    QTest::newRow("GOG: AvP_Classic.exe beside avp_rifs")
        << QStringList{"avp_rifs/", "AvP_Classic.exe"} << "C:\\Steam\\AvP"
        << QStringList{"AvP_Classic.exe"} << 0 << "C:\\Steam\\AvP\\";
    QTest::newRow("both programs, the second chosen")
        << QStringList{"AVP_RIFS/", "AvP.exe", "avp_classic.EXE"} << "C:\\Steam\\AvP"
        << QStringList{"AvP.exe", "avp_classic.EXE"} << 1 << "C:\\Steam\\AvP\\";
    QTest::newRow("bin without the game above: its own folder")
        << QStringList{"bin/AvP_Classic.exe"} << "C:\\Steam\\AvP\\bin"
        << QStringList{"AvP_Classic.exe"} << 0 << "C:\\Steam\\AvP\\bin\\";
}

void AvpDirDlgTest::acceptsTodaysCopies() {
    QFETCH(QStringList, files);
    QFETCH(QString, open);
    QFETCH(QStringList, listed);
    QFETCH(int, row);
    QFETCH(QString, gameDir);
    Setup setup;
    for (const QString& file : files) {
        if (file.endsWith('/'))
            setup.prefix.mkdir("drive_c/Steam/AvP/" + file);
        else
            setup.prefix.write("drive_c/Steam/AvP/" + file, "MZ");
    }
    setup.dialog->DirectoryListBox1->setDirectory(open.toStdString());
    QCOMPARE(setup.dialog->FileListBox1->names(), listed);
    QVERIFY(!setup.okEnabled());
    setup.dialog->FileListBox1->setCurrentRow(row);
    QVERIFY(setup.okEnabled());
    setup.dialog->Button1Click();
    QCOMPARE(str(GameDir), gameDir);
    QCOMPARE(str(LevelDir), gameDir + "avp_rifs");
    QCOMPARE(setup.prefix.read(ConfigFile), gameDir.toUtf8() + "\r\n");
    QCOMPARE(setup.prefix.read("config/torvex/gamedir.cfg"),
             gameDir.toUtf8() + "\r\n" + setup.prefix.path("").toUtf8() + "\r\n");

    // Opened again from the menu, the dialog stands where Steam's program is.
    setup.dialog->DirectoryListBox1->setDirectory("C:\\");
    setup.dialog->presetFromGameDir();
    QCOMPARE(setup.directory(), open);
    QVERIFY(setup.okEnabled());
    // It shows which folder is in use and where the choice is kept.
    setup.dialog->show();
    const QString details = setup.dialog->olddir->toolTip();
    QVERIFY2(
        details.contains("Game folder: " + gameDir) &&
            details.contains("kept for you in " + setup.prefix.path("config/torvex/gamedir.cfg")),
        qPrintable(details));
}

// A copy on the Linux disk, no prefix at all: the dialog opens in the home folder, OK keeps
// the choice for this user without a word of error, and writes nothing where no prefix is.
void AvpDirDlgTest::withoutAPrefix() {
    test::GamePrefix holder; // restores the environment afterwards
    const QString game = holder.path("home/Steam/steamapps/common/AvP");
    holder.game("home/Steam/steamapps/common/AvP", "bin/AvP_Classic.exe");
    qputenv("WINEPREFIX", holder.path("home/.wine").toLocal8Bit()); // not there
    resetGlobals();
    ConfigFileName = "C:\\windows\\Morvaneutil.cfg";
    Tavpdirdlg dialog;
    QCOMPARE(QString::fromStdString(dialog.DirectoryListBox1->directory()), holder.path("home"));
    QCOMPARE(dialog.DirectoryListBox1->item(0)->text(), QString("/"));

    dialog.DirectoryListBox1->setDirectory((game + "/bin").toStdString());
    dialog.FileListBox1->setCurrentRow(0);
    test::ScriptedMessages boxes; // none
    dialog.Button1Click();
    QVERIFY(boxes.allAnswered());
    QCOMPARE(str(GameDir), game + "/");
    QCOMPARE(str(LevelDir), game + "/avp_rifs");
    QVERIFY(!QFileInfo::exists(holder.path("home/.wine")));
    QCOMPARE(holder.read("config/torvex/gamedir.cfg"),
             (game + "/\r\n" + holder.path("home/.wine") + "\r\n").toUtf8());
    // The next start takes it first, whatever prefix is in use then.
    qputenv("WINEPREFIX", holder.path("").toLocal8Bit());
    QCOMPARE(gamedir::locateGame().gameDir, (game + "/").toStdString());
}

QTEST_MAIN(AvpDirDlgTest)
#include "tst_avpdirdlg.moc"
