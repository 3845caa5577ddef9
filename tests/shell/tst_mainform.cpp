// The main window: its controls, menus, picture buttons, F1, help, play modes, creation and
// the ways of ending. Real dialogs, menus and programs are replaced by recording stubs.

#include "ModalAction.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "ShellTestMain.h"
#include "WidgetProbes.h"
#include "WindowReference.h"

#include "about/Taboutform.h"
#include "core/Globals.h"
#include "gamedir/Tavpdirdlg.h"
#include "levels/LevelCatalogue.h"
#include "platform/Error.h"
#include "platform/ProgramFiles.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "shell/MainformForWizard.h"
#include "shell/Tmainform.h"
#include "skin/Tskinform.h"
#include "widgets/FileListBox.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "wizard/Twizard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <map>
#include <memory>

using namespace torvex;
using torvex::test::EndingRecorder;
using torvex::test::itemsOf;
using torvex::test::ScriptedMessages;
using torvex::test::selectedRowOf;
using torvex::test::ShellStubs;

namespace {

// Reads a whole file for a comparison. A file that cannot be opened gives the marker "<missing>",
// so a failed comparison prints something readable and cannot match an expected empty content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or truncates the file and writes the bytes. QVERIFY returns only from this helper, so a
// failed open marks the test failed while the caller carries on.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A 25 by 25 picture in one colour, so any pixel of it, and the one colourOf reads, tells which
// holder picture a button is showing.
QPixmap filled(Qt::GlobalColor colour) {
    QPixmap picture(25, 25);
    picture.fill(colour);
    return picture;
}

// Reads only the top-left pixel. It is meaningful only for pictures made by filled, where every
// pixel has the same colour.
QColor colourOf(const PictureBox* box) {
    return box->picture().toImage().pixelColor(0, 0);
}

} // namespace

// Each test builds its own main window through makeForm, or with a changed copy of the stubs'
// services. The outcome is read from what the stubs recorded (searches, copies, restores, popups,
// opened files) and from the boxes the scripted messages saw.
class TestMainform : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. Globals go back to their defaults, the
    // current directory is remembered for cleanup, the stubs start again with empty records, and a
    // fresh ScriptedMessages takes the boxes each test expects.
    void init();
    void cleanup();

    void controlsSitOnTheArtwork_data();
    void controlsSitOnTheArtwork();
    void whatThePlayerSees();
    void creation_data();
    void creation();
    void startedInAFolderThatIsGone();
    void pictureButtons_data();
    void pictureButtons();
    void menuPosition_data();
    void menuPosition();
    void menuItems_data();
    void menuItems();
    void restorePopupOnBackupList();
    void focusOrder();
    void pictureButtonsByKeyboard_data();
    void pictureButtonsByKeyboard();
    void f1_data();
    void f1();
    void f1OnceWhenTheBoxTakesTheFocus();
    void help_data();
    void help();
    void keys_data();
    void keys();
    void arrowKeysSelectWhatTheFocusShows_data();
    void arrowKeysSelectWhatTheFocusShows();
    void keyboardContextMenu_data();
    void keyboardContextMenu();
    void focusedListIsMarked();
    void textControlsUseTheWindowsFont();
    void backgroundIsTheDragHandle_data();
    void backgroundIsTheDragHandle();
    void titleAndShellOwner();
    void playModes_data();
    void playModes();
    void checkMarks();
    void endings_data();
    void endings();
    void showingSearchesAndFillsBackups();
    void backupNamesKeepTheirBytes();
    void wizardHidesAndBringsBack();
    void centredOnFirstShowing();
    void dialogsOpenModally_data();
    void dialogsOpenModally();
    void copyAndRestoreThroughTheButtons_data();
    void copyAndRestoreThroughTheButtons();

private:
    // Records what the window asks of its services and lets a test change a step. It is replaced
    // in init, so counts never carry over from one row to the next.
    ShellStubs m_stubs;
    // Held by pointer so init can replace it and cleanup can destroy it at a chosen moment, which
    // is when an unanswered expectation is reported.
    std::unique_ptr<ScriptedMessages> m_messages;
    // Owned here, so cleanup destroys the window even when a failed check returned from the test
    // early.
    std::unique_ptr<Tmainform> m_form;
    // Restored in cleanup, because creation and startedInAFolderThatIsGone change the process's
    // directory.
    std::string m_startDirectory;

    // Builds the window on the stubs' services, destroying any earlier one. Tests that need a real
    // copy or restore step build m_form themselves from a changed Services.
    Tmainform& makeForm() {
        m_form = std::make_unique<Tmainform>(m_stubs.services());
        return *m_form;
    }
};

void TestMainform::init() {
    resetGlobals();
    m_startDirectory = platform::currentDirectory();
    m_stubs = ShellStubs();
    m_messages = std::make_unique<ScriptedMessages>();
}

// The window is destroyed first, while the scripted messages still exist. Destroying the messages
// then reports any expected box that never came. Last, the directory is put back so the next test
// starts where the run began.
void TestMainform::cleanup() {
    m_form.reset();
    m_messages.reset(); // fails the test when an expected box never came
    platform::changeDirectory(m_startDirectory);
}

// The places the artwork is drawn around, ours and every player's skin alike: a control moved
// off its place no longer sits on its frame in any skin. Picture buttons fill their panel.
void TestMainform::controlsSitOnTheArtwork_data() {
    // Name of the control, found with findChild among the window's descendants.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // of the control, or of the panel it fills
    QTest::addColumn<QString>("hint");
    // RadioGroup1 and the two lists are not PictureBoxes, so their own geometry is compared
    // against the row's rectangle.
    QTest::newRow("play modes") << "RadioGroup1" << QRect(248, 104, 185, 113)
                                << "Select species or COOP";
    QTest::newRow("levels") << "levlist" << QRect(97, 107, 138, 185) << "List Of Levels";
    QTest::newRow("backups") << "baklist" << QRect(441, 111, 144, 170) << "List of backups found";
    QTest::newRow("copy") << "copyimg" << QRect(253, 243, 165, 75) << "Copy It";
    QTest::newRow("restore") << "restoreimg" << QRect(433, 284, 132, 38) << "Restore Rif";
    QTest::newRow("about, in a bevel") << "aboutimg" << QRect(598, 181, 25, 28) << "About";
    QTest::newRow("quit, in a bevel") << "quitimg" << QRect(640, 186, 19, 19) << "Quit TORVEX";
    // The empty hint means the menu picture has no tooltip. Its fit is AutoSize, so the picture
    // lies at (0,0) in its panel at its pixmap's size.
    QTest::newRow("menu, at its picture's size") << "menub" << QRect(312, 32, 49, 22) << "";
}

// The window is shown and exposed first, so visibility and geometry are final when they are read.
void TestMainform::controlsSitOnTheArtwork() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);

    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const auto* control = form.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QVERIFY(control->isVisible());
    QCOMPARE(control->toolTip(), hint);
    // A PictureBox is placed by its parent QFrame, which carries the designed rectangle. The
    // picture either takes its pixmap's own size at the panel's origin (AutoSize) or fills the
    // panel's contentsRect, which leaves out the frame's border.
    if (const auto* picture = qobject_cast<const PictureBox*>(control)) {
        const auto* panel = qobject_cast<const QFrame*>(picture->parentWidget());
        QVERIFY(panel);
        QCOMPARE(panel->geometry(), place);
        if (picture->fit() == PictureBox::Fit::AutoSize)
            QCOMPARE(picture->geometry(), QRect(QPoint(0, 0), picture->picture().size()));
        else
            QCOMPARE(picture->geometry(), panel->contentsRect());
    } else {
        // Other controls are placed directly on the window at the designed rectangle.
        QCOMPARE(control->geometry(), place);
    }
}

// What the player sees of the window: every control inside its elliptic shape, none over
// another, the play modes' captions whole; the pictures the buttons take their looks from,
// and the file list behind the backup list, unseen.
void TestMainform::whatThePlayerSees() {
    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 676 by 393 is also the size of the elliptic mask checked in creation.
    QCOMPARE(form.size(), QSize(676, 393));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The background picture covers the whole window, so it is skipped below; otherwise every
    // control would overlap it.
    QCOMPARE(form.bgimg->geometry(), form.rect());

    QStringList shown;
    QList<const QWidget*> controls;
    // Only direct children are checked: controls inside the panels and the radio group are covered
    // by their parent's rectangle. Hidden children, the holder pictures and FileListBox, are left
    // out.
    for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child == form.bgimg)
            continue;
        shown << child->objectName();
        controls << child;
        // bottomRight of a QRect is the last pixel inside it, so all four corners must fall inside
        // the ellipse. A control reaching a window corner, such as one at (0,0), would fail.
        const QRect place = child->geometry();
        for (const QPoint corner :
             {place.topLeft(), place.topRight(), place.bottomLeft(), place.bottomRight()})
            QVERIFY2(form.mask().contains(corner), qPrintable(child->objectName()));
    }
    // Sorted so the comparison does not depend on the order in which the children were created.
    shown.sort();
    QCOMPARE(shown, (QStringList{"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "RadioGroup1",
                                 "baklist", "levlist"}));
    // Each pair is compared once (j after i): eight controls give 28 pairs, and no two rectangles
    // may share a pixel.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " over " + controls[j]->objectName()));

    // A button narrower than its size hint would cut its caption. Each must also lie wholly inside
    // the group's own rectangle.
    for (int i = 0; i < LevelCatalogue::PlayModeCount; ++i) {
        const QRadioButton* item = form.RadioGroup1->button(i);
        QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
        QVERIFY(form.RadioGroup1->rect().contains(item->geometry()));
    }
    // The four holders are never shown but must hold a picture, since the copy and restore buttons
    // take their pressed and released looks from them.
    for (const PictureBox* holder :
         {form.copypressed, form.copyunpressed, form.restpressed, form.restunpressed})
        QVERIFY2(holder->isHidden() && !holder->picture().isNull(),
                 qPrintable(holder->objectName()));
    // FileListBox does the folder listing; only baklist shows its results.
    QVERIFY(form.FileListBox->isHidden());
}

void TestMainform::creation_data() {
    QTest::addColumn<bool>("skinFails");
    // With the skin step succeeding, no box is expected at all.
    QTest::newRow("every step runs") << false;
    QTest::newRow("a failing skin step is reported, the rest runs") << true;
}

void TestMainform::creation() {
    QFETCH(bool, skinFails);

    // Set true beforehand, so the check after creation shows that creation itself sets
    // GameDirFound to false.
    GameDirFound = true;
    bool shapedBeforeSkin = false;
    // The skin step records whether the window already had a shape. The check that it had none
    // shows the elliptic mask is set after the skin step. When the row says so, the step throws.
    m_stubs.skinStep = [&](QWidget& window) {
        shapedBeforeSkin = !window.mask().isEmpty();
        if (skinFails)
            throw Error("Cannot open file skins\\dark\\skin.cfg");
    };
    // The box text ends in a full stop that the thrown message lacks, so the report adds it to the
    // error's text.
    if (skinFails)
        m_messages->expect(BoxKind::ErrorReport, "Cannot open file skins\\dark\\skin.cfg.");
    // The backup list shows the folder the program was started in.
    QTemporaryDir startFolder;
    QVERIFY(startFolder.isValid());
    // Only temple.bak matches the "*.bak" mask checked below; readme.txt must stay out of the
    // backup list.
    for (const char* name : {"temple.bak", "readme.txt"})
        QVERIFY(QFile(startFolder.filePath(name)).open(QIODevice::WriteOnly));
    // The directory is changed before the window exists, because creation reads the start folder's
    // backups.
    platform::changeDirectory(startFolder.path().toStdString());

    Tmainform& form = makeForm();

    // Creation resets the flag whatever it was before.
    QCOMPARE(GameDirFound, false);
    QVERIFY(!shapedBeforeSkin);
    // With a failing skin step the error box came during construction, not later.
    QVERIFY(m_messages->allAnswered());
    // An ellipse filling the window: the point (2,2) near the corner lies outside it, the centre
    // (338,196) inside.
    const QRegion ellipse(0, 0, 676, 393, QRegion::Ellipse);
    QCOMPARE(form.mask(), ellipse);
    QVERIFY(!form.mask().contains(QPoint(2, 2)));
    QVERIFY(form.mask().contains(QPoint(338, 196)));
    // The executable's folder in native separators, with a "/" appended whatever the platform's
    // separator.
    const std::string exeDir =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/";
    QCOMPARE(ProgramDir, exeDir);
    // The program keeps its working folder itself; the process's current folder stays.
    QCOMPARE(platform::workingFolder(), ProgramDir);
    // canonicalFilePath resolves symbolic links in the temporary path, so a folder reached through
    // a link still compares equal to the directory the process reports.
    QCOMPARE(QString::fromStdString(platform::currentDirectory()),
             QFileInfo(startFolder.path()).canonicalFilePath());
    // Creation selects the first play mode and fills its 22 levels with no row selected.
    QCOMPARE(form.RadioGroup1->itemIndex(), 0);
    QCOMPARE(form.levlist->count(), 22);
    QCOMPARE(selectedRowOf(form.levlist), -1);
    QCOMPARE(form.FileListBox->mask(), std::string("*.bak"));
    QCOMPARE(itemsOf(form.baklist), QStringList{"temple.bak"});
}

// The start folder is only read for its backups; that it is gone is reported where the backup
// list is filled, and costs nothing else: the window gets its lists and is shown. The same
// start with the error ending the creation steps left the level list empty.
void TestMainform::startedInAFolderThatIsGone() {
    // The folder is made, entered and then deleted, so the current directory no longer exists when
    // the window is created.
    auto startFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(startFolder->isValid());
    platform::changeDirectory(startFolder->path().toStdString());
    startFolder.reset();
    // Exactly one report, with the system's text for a missing entry, expected before creation
    // starts.
    m_messages->expect(BoxKind::ErrorReport,
                       "Cannot read the folder the program was started in: No such file or "
                       "directory.");
    Tmainform::Services services = m_stubs.services();
    // The real copy step, so the copy later in this test works on files; every other step stays
    // with the stubs.
    services.copyLevel = Tmainform::Services::standard().copyLevel;
    m_form = std::make_unique<Tmainform>(services);
    Tmainform& form = *m_form;

    QVERIFY(m_messages->allAnswered());
    QCOMPARE(form.mask(), QRegion(0, 0, 676, 393, QRegion::Ellipse));
    // Even with the start folder gone, ProgramDir is the directory Tmainform::programDirectory
    // reports.
    QCOMPARE(ProgramDir, Tmainform::programDirectory());
    QCOMPARE(form.baklist->count(), 0);
    // 22 levels show that the creation steps after the failed backup read still ran.
    QCOMPARE(form.levlist->count(), 22);
    QCOMPARE(platform::workingFolder(), ProgramDir);
    form.show();
    QVERIFY(form.isVisible());
    // Showing calls the search once, through the stub, as on any first showing.
    QCOMPARE(m_stubs.searches, 1);

    // Once the game is found, the level folder is all that counts.
    QTemporaryDir levels;
    write(levels.filePath("temple.rif"), "the game's temple");
    write(levels.filePath("hangar.rif"), "hangar");
    // The copy works in LevelDir, as the file contents checked below show, so it must be set
    // before the copy.
    LevelDir = levels.path().toStdString();
    form.showBackupsOf(LevelDir);
    // The copy first saves temple.rif as temple.bak ("BACKING UP TEMPLE"), then writes the
    // selected level's file, hangar.rif, over temple.rif. That is why temple.rif ends up holding
    // "hangar".
    form.levlist->setCurrentRow(
        form.levlist->row(form.levlist->findItems("Hanger - M6", Qt::MatchExactly).value(0)));
    m_messages->expect(BoxKind::Plain, "BACKING UP TEMPLE");
    m_messages->expect(BoxKind::Plain, "DONE!");
    form.copyimgClick();
    QVERIFY(m_messages->allAnswered());
    QCOMPARE(contentOf(levels.filePath("temple.rif")), QByteArray("hangar"));
    QCOMPARE(itemsOf(form.baklist), QStringList{"temple.bak"});
}

namespace {
// What a button shows, relative to the pixmap it was built with. Unchanged means that same pixmap.
// Pressed and Released mean it has switched to the red or the green holder picture.
enum class Look { Unchanged, Pressed, Released };
} // namespace
// Lets Look be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Look)

void TestMainform::pictureButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<bool>("releaseOver");
    QTest::addColumn<Look>("afterPress");
    QTest::addColumn<Look>("afterRelease");
    QTest::addColumn<int>("clicks");
    // Three rows per button. A left release over it clicks once. A left release outside restores
    // the released look without a click. The right button changes nothing and clicks nothing.
    for (const char* button : {"copyimg", "restoreimg"}) {
        QTest::addRow("%s left, released over it", button)
            << button << Qt::LeftButton << true << Look::Pressed << Look::Released << 1;
        QTest::addRow("%s left, released outside", button)
            << button << Qt::LeftButton << false << Look::Pressed << Look::Released << 0;
        QTest::addRow("%s right button", button)
            << button << Qt::RightButton << true << Look::Unchanged << Look::Unchanged << 0;
    }
}

// Pressing shows the pressed holder and releasing shows the released one. A click runs the copy or
// restore only when the release lands on the button.
void TestMainform::pictureButtons() {
    QFETCH(QString, button);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(bool, releaseOver);
    QFETCH(Look, afterPress);
    QFETCH(Look, afterRelease);
    QFETCH(int, clicks);

    Tmainform& form = makeForm();
    const bool copy = button == "copyimg";
    PictureBox* target = copy ? form.copyimg : form.restoreimg;
    // New holder pictures, as a skin change makes them: the next press and release use them.
    (copy ? form.copypressed : form.restpressed)->setPicture(filled(Qt::red));
    (copy ? form.copyunpressed : form.restunpressed)->setPicture(filled(Qt::green));
    // The pixmap the button had before any press; its cacheKey tells whether the button has
    // switched to a holder picture at all.
    const QPixmap builtIn = target->picture();
    // Same cacheKey gives Unchanged; otherwise red is the pressed holder and any other colour the
    // released one.
    const auto look = [&] {
        if (target->picture().cacheKey() == builtIn.cacheKey())
            return Look::Unchanged;
        return colourOf(target) == QColor(Qt::red) ? Look::Pressed : Look::Released;
    };
    // What the button showed while the copy or restore ran. A click is expected to see Pressed, so
    // the action runs before the button goes back to its released picture.
    Look duringClick = Look::Unchanged;
    (copy ? m_stubs.onCopy : m_stubs.onRestore) = [&] { duringClick = look(); };

    // (5,5) lies inside the button; (-30,5) lies left of it, outside.
    QTest::mousePress(target, mouse, {}, QPoint(5, 5));
    QCOMPARE(look(), afterPress);
    QTest::mouseRelease(target, mouse, {}, releaseOver ? QPoint(5, 5) : QPoint(-30, 5));
    QCOMPARE(look(), afterRelease);

    // The other counter must stay at zero: the copy button never restores and the restore button
    // never copies.
    QCOMPARE(copy ? m_stubs.copies : m_stubs.restores, clicks);
    QCOMPARE(copy ? m_stubs.restores : m_stubs.copies, 0);
    if (clicks > 0)
        QCOMPARE(duringClick, Look::Pressed);
}

// menuAt is a global point. The window's position is the only input besides the mouse button.
void TestMainform::menuPosition_data() {
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<bool>("pops");
    QTest::addColumn<QPoint>("menuAt");
    // The "on screen" row shows the menu opening at the window's position plus (320,50): (100,200)
    // gives (420,250). A window at -320 would put x at 0 and nothing opens; at -319 x is 1 and y
    // is 40 + 50 = 90.
    QTest::newRow("left edge at -320: nothing")
        << QPoint(-320, 40) << Qt::LeftButton << false << QPoint();
    QTest::newRow("left edge at -319: x = 1")
        << QPoint(-319, 40) << Qt::LeftButton << true << QPoint(1, 90);
    QTest::newRow("on screen") << QPoint(100, 200) << Qt::LeftButton << true << QPoint(420, 250);
    QTest::newRow("right button: nothing")
        << QPoint(100, 200) << Qt::RightButton << false << QPoint();
}

// The window is never shown. A press and release on menub are enough, and the popup stub records
// each menu as a name and a point.
void TestMainform::menuPosition() {
    QFETCH(QPoint, windowAt);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(bool, pops);
    QFETCH(QPoint, menuAt);

    Tmainform& form = makeForm();
    form.move(windowAt);
    QTest::mousePress(form.menub, mouse, {}, QPoint(5, 5));
    QTest::mouseRelease(form.menub, mouse, {}, QPoint(5, 5));

    // Neither the far-left position nor a right click records any popup.
    if (!pops) {
        QVERIFY(m_stubs.popups.empty());
        return;
    }
    QCOMPARE(m_stubs.popups.size(), std::size_t(1));
    QCOMPARE(m_stubs.popups[0].first, QString("MainPopup"));
    QCOMPARE(m_stubs.popups[0].second, menuAt);
}

// Each entry is the action's objectName, then its text or "-" for a separator, in menu order; &
// marks the mnemonic letter.
void TestMainform::menuItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("MainPopup") << "MainPopup"
                               << QStringList{"Copy1 &Copy",
                                              "N6 -",
                                              "Skins1 &Skins",
                                              "Wizard1 &Wizard",
                                              "N2 -",
                                              "Playas1 Play &As",
                                              "N3 -",
                                              "Restore2 &Restore",
                                              "Refresh2 R&efresh",
                                              "N4 -",
                                              "Preferences1 Avp &Dir",
                                              "Help1 &Help",
                                              "N5 -",
                                              "Exit1 E&xit"};
    // The Play As items, in the same order as the radio group's modes, 0 to 4.
    QTest::newRow("Play As") << "Playas1"
                             << QStringList{"Alien1 &Alien", "Marine1 &Marine",
                                            "Predator1 &Predator", "Coop1 &Coop",
                                            "Deathmatch1 &Deathmatch"};
    QTest::newRow("RestorePopup") << "RestorePopup"
                                  << QStringList{"Restore1 &Restore", "N1 -", "Refresh1 R&efresh"};
}

// Compares the exact item list of one menu, separators included.
void TestMainform::menuItems() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    Tmainform& form = makeForm();
    // Play As is an action whose submenu is reached through menu(); the other menus are found by
    // object name among the window's children.
    const QMenu* shown = menu == "Playas1" ? form.Playas1->menu() : form.findChild<QMenu*>(menu);
    QVERIFY(shown);
    QStringList seen;
    for (const QAction* action : shown->actions()) {
        seen << action->objectName() + " " + (action->isSeparator() ? "-" : action->text());
        // No item has a shortcut of its own; keys reach the window's own handlers instead.
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(seen, items);
}

// A right click on the backup list opens the restore popup, whose two items restore and refresh.
void TestMainform::restorePopupOnBackupList() {
    Tmainform& form = makeForm();
    form.move(50, 60);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Emitting the list's signal with a viewport point. The popup is recorded at that point mapped
    // through the viewport, not through the list's frame.
    emit form.baklist->customContextMenuRequested(QPoint(10, 20));
    QCOMPARE(m_stubs.popups.size(), std::size_t(1));
    QCOMPARE(m_stubs.popups[0].first, QString("RestorePopup"));
    QCOMPARE(m_stubs.popups[0].second, form.baklist->viewport()->mapToGlobal(QPoint(10, 20)));

    // Its items run the restore and the refresh, which reads the folder again.
    form.Restore1->trigger();
    // Restore1 runs the restore service once.
    QCOMPARE(m_stubs.restores, 1);
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    // The backup list is pointed at an empty folder. The backup added next is seen only after
    // Refresh1 reads the folder again.
    form.showBackupsOf(levels.path().toStdString());
    QCOMPARE(form.baklist->count(), 0);
    QVERIFY(QFile(levels.filePath("jockey.bak")).open(QIODevice::WriteOnly));
    form.Refresh1->trigger();
    QCOMPARE(itemsOf(form.baklist), QStringList{"jockey.bak"});
    // A refresh leaves no backup selected.
    QCOMPARE(selectedRowOf(form.baklist), -1);
}

// With one play mode selected, Tab goes through every control once and comes back to where it
// started.
void TestMainform::focusOrder() {
    Tmainform& form = makeForm();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Mode 2 is selected, so the group's Tab stop is that button, which shows up as its caption
    // PREDATOR.
    form.RadioGroup1->setItemIndex(2);
    form.levlist->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form.levlist);

    QStringList visited;
    // Eight Tabs from levlist visit the seven other stops and come back to levlist, so the cycle
    // is shown to close. Each visit is recorded as objectName plus any text property.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        visited << (focus ? focus->objectName() + focus->property("text").toString() : "none");
    }
    // The picture buttons after the lists, as the window lists them; into the play-mode group
    // on its selected item only.
    QCOMPARE(visited, (QStringList{"baklist", "copyimg", "restoreimg", "aboutimg", "quitimg",
                                   "menub", "PREDATOR", "levlist"}));
}

// Space or Enter on a focused picture button does what its click does; the copy button shows
// its pressed picture while the copy runs, as under the mouse.
void TestMainform::pictureButtonsByKeyboard_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("done");
    // Enter here is Return; the keypad Enter is covered in keys.
    QTest::newRow("copy, Space") << "copyimg" << int(Qt::Key_Space) << "copy";
    QTest::newRow("copy, Enter") << "copyimg" << int(Qt::Key_Return) << "copy";
    QTest::newRow("restore") << "restoreimg" << int(Qt::Key_Space) << "restore";
    QTest::newRow("about") << "aboutimg" << int(Qt::Key_Return) << "about";
    QTest::newRow("quit") << "quitimg" << int(Qt::Key_Space) << "quit";
    // A key on the menu picture opens the main menu, recorded by the popup stub.
    QTest::newRow("menu") << "menub" << int(Qt::Key_Return) << "menu MainPopup";
}

// The focus mark must show on the picture, and the key must do exactly one thing, the same as a
// click.
void TestMainform::pictureButtonsByKeyboard() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, done);

    // Counts the quit requests the quit picture makes, so a quit by key can be told apart from
    // nothing happening.
    EndingRecorder endings;
    QStringList seen;
    Tmainform::Services services = m_stubs.services();
    // The about picture records a word instead of opening the real about box.
    services.showAbout = [&] { seen << "about"; };
    m_form = std::make_unique<Tmainform>(services);
    Tmainform& form = *m_form;
    // Distinct red and green holders, so colourOf can tell pressed from released during the copy
    // and after it.
    form.copypressed->setPicture(filled(Qt::red));
    form.copyunpressed->setPicture(filled(Qt::green));
    QColor duringCopy;
    m_stubs.onCopy = [&] {
        seen << "copy";
        duringCopy = colourOf(form.copyimg);
    };
    m_stubs.onRestore = [&] { seen << "restore"; };
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* target = form.findChild<PictureBox*>(button);
    QVERIFY(target);
    // Grabbed before focusing; the grab after focusing must differ, which shows the focus is
    // drawn.
    const QImage unfocused = target->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // The focus shows on the picture.
    QVERIFY(target->grab().toImage() != unfocused);

    // Sent to the window handle, so Qt routes it to the focus widget as it would a real keystroke.
    QTest::keyClick(form.windowHandle(), Qt::Key(key));

    // Quits and popups are turned into the same words as the stubs' records, so one comparison
    // checks that exactly one thing happened.
    if (endings.quitRequests > 0)
        seen << "quit";
    for (const auto& [menu, place] : m_stubs.popups)
        seen << "menu " + menu;
    QCOMPARE(seen, QStringList{done});
    // Red while the copy ran, green once the key has been handled.
    if (done == "copy") {
        QCOMPARE(duringCopy, QColor(Qt::red));
        QCOMPARE(colourOf(form.copyimg), QColor(Qt::green));
    }
}

void TestMainform::f1_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("helpOpened");
    QTest::newRow("F1 in the level list") << "levlist" << int(Qt::Key_F1) << 1;
    QTest::newRow("F1 in the backup list") << "baklist" << int(Qt::Key_F1) << 1;
    // An empty name means no control has the focus and the key goes to the window itself.
    QTest::newRow("F1 on the window itself") << "" << int(Qt::Key_F1) << 1;
    QTest::newRow("F1 on the play-mode group") << "RadioGroup1" << int(Qt::Key_F1) << 1;
    QTest::newRow("F1 on a picture button") << "copyimg" << int(Qt::Key_F1) << 1;
    // Any key but F1 opens nothing.
    QTest::newRow("F2 in the level list") << "levlist" << int(Qt::Key_F2) << 0;
}

// F1 asks for help wherever the focus is; the help file is recorded as opened by the shell stub.
void TestMainform::f1() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, helpOpened);

    Tmainform& form = makeForm();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* target = &form;
    // The group takes the focus through its buttons, so its first button stands for it.
    if (focus == "RadioGroup1")
        target = form.RadioGroup1->button(0);
    else if (!focus.isEmpty())
        target = form.findChild<QWidget*>(focus);
    // For the window case any focus is cleared, so the key reaches the window with no focused
    // child.
    if (target == &form) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    } else {
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(int(m_stubs.opened.size()), helpOpened);
    // The help opened is torvex.chm in the shipped folder that programFiles reports.
    if (helpOpened > 0)
        QCOMPARE(m_stubs.opened[0], platform::programFiles().shipped + "torvex.chm");
}

// A real message box takes the focus away; when it has closed, nothing is focused. One F1 in a
// list is still one request for help and one message.
void TestMainform::f1OnceWhenTheBoxTakesTheFocus() {
    // 31 is a result the help step treats as failure, as the rows of help show, so the
    // missing-help box appears.
    m_stubs.shellOpen = [](const std::string&) { return 31; };
    m_messages->expect(BoxKind::Plain, "Helpfile Missing..cannot execute");
    // Clearing the focus as the box appears does what a real box does when it takes the focus.
    m_messages->onShow = [](const MessageBox&) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    };
    Tmainform& form = makeForm();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.levlist->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form.levlist);

    QTest::keyClick(form.windowHandle(), Qt::Key_F1);

    // One F1 gives exactly one open and one box, even though the focus moved while the box was up.
    QCOMPARE(m_stubs.opened.size(), std::size_t(1));
    QCOMPARE(m_messages->shown().size(), std::size_t(1));
}

namespace {

// Opens and Fails give the help step a fixed shell result. The other two run the real
// platform::shellOpen, either with a scripted xdg-open on PATH or with no help file to find.
enum class Shell { Opens, Fails, RealOpenerWithoutViewer, RealWithoutFile };

// A help file beside the test program for as long as it lives.
class HelpFileBeside {
public:
    // An empty torvex.chm where programFiles says the shipped files are; only its existence
    // matters.
    HelpFileBeside()
        : m_path(QString::fromStdString(platform::programFiles().shipped + "torvex.chm")) {
        QFile file(m_path);
        m_made = file.open(QIODevice::WriteOnly);
    }
    // Removed when the object goes, even if the test fails part way.
    ~HelpFileBeside() { QFile::remove(m_path); }
    // Not copyable, so no two objects own, and remove, the same file.
    HelpFileBeside(const HelpFileBeside&) = delete;
    HelpFileBeside& operator=(const HelpFileBeside&) = delete;
    // Whether the file could be created; the test verifies this before relying on it.
    bool made() const { return m_made; }

private:
    QString m_path;
    bool m_made = false;
};

} // namespace
Q_DECLARE_METATYPE(Shell)

void TestMainform::help_data() {
    QTest::addColumn<Shell>("shell");
    QTest::addColumn<int>("shellResult");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("detail"); // what the line beneath must name; "" for no box
    // The help file's full path, which the box's detail must name when the file is absent.
    const QString where = QString::fromStdString(platform::programFiles().shipped + "torvex.chm");
    // 33 counts as opened and 32 already as failed, so the line between success and failure lies
    // between them.
    QTest::newRow("opened") << Shell::Opens << 33 << true << "";
    QTest::newRow("32 is a failure") << Shell::Fails << 32 << false << where;
    // With the file present but nothing registered to open it, the detail names "xchm" rather than
    // the path.
    QTest::newRow("no association, file there") << Shell::Fails << 31 << true << "xchm";
    QTest::newRow("no help file beside the program, real shell")
        << Shell::RealWithoutFile << 0 << false << where;
    // The same "xchm" detail must come from the real opener's exit code, not only from a fixed
    // result.
    QTest::newRow("file there, real opener finds no viewer")
        << Shell::RealOpenerWithoutViewer << 0 << true << "xchm";
}

// Runs the Help item once. The shell's answer decides whether a box appears, and the box's second
// line must name the reason.
void TestMainform::help() {
    QFETCH(Shell, shell);
    QFETCH(int, shellResult);
    QFETCH(bool, fileThere);
    QFETCH(QString, detail);

    std::unique_ptr<HelpFileBeside> helpFile;
    if (fileThere) {
        helpFile = std::make_unique<HelpFileBeside>();
        QVERIFY(helpFile->made());
    }
    QTemporaryDir bin;
    // Saved so it can be restored after the help command, whichever case ran.
    const QByteArray path = qgetenv("PATH");
    switch (shell) {
    case Shell::Opens:
    case Shell::Fails:
        m_stubs.shellOpen = [shellResult](const std::string&) { return shellResult; };
        break;
    // A script that exits with 3 shadows xdg-open. Owner read and execute are enough to run it.
    case Shell::RealOpenerWithoutViewer: {
        // xdg-open's answer when no program is registered for the file's type.
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 3\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // PATH holds only the temporary folder, so the script is the only xdg-open found.
        qputenv("PATH", bin.path().toUtf8());
        // The scripted case then does the real-shell setup as well.
        [[fallthrough]];
    }
    case Shell::RealWithoutFile:
        // The help file beside the executable must exist exactly when the row says so, as
        // HelpFileBeside made it.
        QCOMPARE(QFile::exists(QCoreApplication::applicationDirPath() + "/torvex.chm"), fileThere);
        // The opener answers later, from a thread of its own.
        m_stubs.shellOpen = [this](const std::string& target) {
            // m_stubs.later takes the answer that comes from another thread, so the box count is
            // awaited with QTRY below.
            return platform::shellOpen(target, 0, m_stubs.later);
        };
        break;
    }
    // An empty detail means no box is expected.
    if (!detail.isEmpty())
        m_messages->expect(BoxKind::Plain, "Helpfile Missing..cannot execute");

    Tmainform& form = makeForm();
    form.Help1->trigger();
    // PATH is restored straight after the trigger, before the later answer is awaited.
    qputenv("PATH", path);

    QCOMPARE(m_stubs.opened.size(), std::size_t(1));
    // QTRY waits for a late box. Where none is expected the count is already zero and the check
    // passes at once.
    QTRY_COMPARE(int(m_messages->shown().size()), detail.isEmpty() ? 0 : 1);
    if (!detail.isEmpty()) {
        const QString beneath = QString::fromStdString(m_messages->shown().front().detail);
        QVERIFY2(beneath.contains(detail), qPrintable(beneath));
    }
}

namespace {
// The controls a key test can start from.
enum class Focus { LevelList, BackupList, PlayModes };

// The play-mode group takes the focus through its buttons, so PlayModes gives its first button.
QWidget* controlOf(const Tmainform& form, Focus focus) {
    switch (focus) {
    case Focus::LevelList:
        return form.levlist;
    case Focus::BackupList:
        return form.baklist;
    case Focus::PlayModes:
        break;
    }
    return form.RadioGroup1->button(0);
}
} // namespace
Q_DECLARE_METATYPE(Focus)

void TestMainform::keys_data() {
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("restores");
    // Each menu is written as its name, "@", then the recorded global point as x,y.
    QTest::addColumn<QStringList>("menus"); // menu name @ x,y
    const QPoint at(100, 200);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The window at (100,200) plus (320,50), as in menuPosition.
    const QStringList mainMenu{"MainPopup@420,250"};
    QTest::newRow("Enter in the level list copies")
        << Focus::LevelList << int(Qt::Key_Return) << none << at << 1 << 0 << QStringList();
    // The keypad's Enter acts like Return.
    QTest::newRow("keypad Enter in the level list copies")
        << Focus::LevelList << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << at
        << 1 << 0 << QStringList();
    QTest::newRow("Enter in the backup list restores")
        << Focus::BackupList << int(Qt::Key_Return) << none << at << 0 << 1 << QStringList();
    QTest::newRow("Enter on the play modes does nothing")
        << Focus::PlayModes << int(Qt::Key_Return) << none << at << 0 << 0 << QStringList();
    QTest::newRow("menu key in the level list")
        << Focus::LevelList << int(Qt::Key_Menu) << none << at << 0 << 0 << mainMenu;
    // The backup list's own popup comes only from a right click; its menu key opens the main menu.
    QTest::newRow("menu key in the backup list: the main menu, not its own")
        << Focus::BackupList << int(Qt::Key_Menu) << none << at << 0 << 0 << mainMenu;
    QTest::newRow("menu key on the play modes")
        << Focus::PlayModes << int(Qt::Key_Menu) << none << at << 0 << 0 << mainMenu;
    QTest::newRow("Shift+F10 in the backup list")
        << Focus::BackupList << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << at
        << 0 << 0 << mainMenu;
    QTest::newRow("Shift+F10 on the play modes")
        << Focus::PlayModes << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << at
        << 0 << 0 << mainMenu;
    QTest::newRow("F10 alone does nothing")
        << Focus::LevelList << int(Qt::Key_F10) << none << at << 0 << 0 << QStringList();
    // At -320 the menu's x would be 0, so nothing opens, as with the mouse in menuPosition.
    QTest::newRow("menu key where MENU shows nothing")
        << Focus::LevelList << int(Qt::Key_Menu) << none << QPoint(-320, 40) << 0 << 0
        << QStringList();
    QTest::newRow("menu key at -319 opens at x = 1")
        << Focus::LevelList << int(Qt::Key_Menu) << none << QPoint(-319, 40) << 0 << 0
        << QStringList{"MainPopup@1,90"};
}

// One keystroke, sent to the focused control through the window, must give exactly the copies,
// restores and menus the row names.
void TestMainform::keys() {
    QFETCH(Focus, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, windowAt);
    QFETCH(int, copies);
    QFETCH(int, restores);
    QFETCH(QStringList, menus);

    Tmainform& form = makeForm();
    // One backup entry, so Enter in the backup list has something to restore.
    form.baklist->addItem("temple.bak");
    form.show();
    // Moved after showing, since the first showing centres the window and would override an
    // earlier move.
    form.move(windowAt);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* target = controlOf(form, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(form.windowHandle(), Qt::Key(key), modifiers);

    QCOMPARE(m_stubs.copies, copies);
    QCOMPARE(m_stubs.restores, restores);
    QStringList shown;
    for (const auto& [menu, place] : m_stubs.popups)
        shown << QString("%1@%2,%3").arg(menu).arg(place.x()).arg(place.y());
    QCOMPARE(shown, menus);
    // None of these keys asks for help.
    QVERIFY(m_stubs.opened.empty());
    // No key changes the play mode, not even with the group focused.
    QCOMPARE(form.RadioGroup1->itemIndex(), 0);
}

// Tab marks an entry of a list without selecting it; an arrow key selects the entry it lands
// on, also where there is nowhere to move, so Enter acts on the entry the list shows.
void TestMainform::arrowKeysSelectWhatTheFocusShows_data() {
    QTest::addColumn<bool>("backups");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("acted"); // the row whose entry Enter's action saw selected; -1: none
    // On a list of one, Down has nowhere to go, yet it still selects the entry.
    QTest::newRow("backups: Down on a list of one") << true << QList<int>{Qt::Key_Down} << 0;
    QTest::newRow("backups: Up on a list of one") << true << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("backups: End") << true << QList<int>{Qt::Key_End} << 0;
    QTest::newRow("backups: Tab alone selects nothing") << true << QList<int>{} << -1;
    // The row the focus marks after Tab is the first, so Up there selects row 0.
    QTest::newRow("levels: Up on the first entry") << false << QList<int>{Qt::Key_Up} << 0;
    // Tab marks row 0 without selecting it, so Down moves to 1 and Down again to 2.
    QTest::newRow("levels: Down, Down") << false << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
}

void TestMainform::arrowKeysSelectWhatTheFocusShows() {
    QFETCH(bool, backups);
    QFETCH(QList<int>, keys);
    QFETCH(int, acted);

    QString seen;
    Tmainform::Services services = m_stubs.services();
    // Copy and restore record the name they see selected, "-" when none, instead of touching
    // files.
    services.copyLevel = [&](levels::SwapView& view) {
        seen = QString::fromStdString(view.selectedLevel().value_or("-"));
        return true;
    };
    services.restoreBackup = [&](levels::SwapView& view) {
        seen = QString::fromStdString(view.selectedBackup().value_or("-"));
    };
    m_form = std::make_unique<Tmainform>(services);
    Tmainform& form = *m_form;
    form.baklist->addItem("temple.bak");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QListWidget* list = backups ? form.baklist : form.levlist;
    // Reached by Tab from the control before it: the focus marks an entry, selecting none.
    (backups ? static_cast<QWidget*>(form.levlist) : form.RadioGroup1->button(4))->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // Reached by Tab, the list has a current entry but no selection.
    QVERIFY(list->selectedItems().isEmpty());

    for (int key : keys)
        QTest::keyClick(form.windowHandle(), Qt::Key(key));
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    // With no row acted on, Enter must find nothing selected and record the "-" default.
    QCOMPARE(seen, acted < 0 ? QString("-") : list->item(acted)->text());
    if (acted >= 0)
        QCOMPARE(list->currentRow(), acted);
}

// Windows sends the menu key as a key press followed by a keyboard context-menu event, X11 as
// the event followed by the key press, and Windows sends Shift+F10 as the event alone (its key
// mapper gives no key press for it): each stroke opens the main menu once, wherever the focus
// is. `sequence`: K a menu key press, C a keyboard context menu, each stroke at once after the
// last.
void TestMainform::keyboardContextMenu_data() {
    // Where the focus is when the sequence starts.
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("menus");
    // Every stroke form is tried from each of these three places.
    const std::pair<const char*, Focus> places[] = {{"level list", Focus::LevelList},
                                                    {"backup list", Focus::BackupList},
                                                    {"play modes", Focus::PlayModes}};
    for (const auto& [name, focus] : places) {
        QTest::addRow("Shift+F10 on Windows, %s", name) << focus << "C" << 1;
        QTest::addRow("menu key on Windows, %s", name) << focus << "KC" << 1;
        QTest::addRow("menu key on X11, %s", name) << focus << "CK" << 1;
        // Menu key then a lone Shift+F10: the event paired with the key is not counted again, but
        // the extra event opens a second menu.
        QTest::addRow("menu key, then Shift+F10, %s", name) << focus << "KCC" << 2;
    }
    // Two lone events are two strokes, so two menus.
    QTest::newRow("Shift+F10 twice on Windows") << Focus::BackupList << "CC" << 2;
    QTest::newRow("menu key twice on Windows") << Focus::LevelList << "KCKC" << 2;
    QTest::newRow("menu key twice on X11") << Focus::PlayModes << "CKCK" << 2;
}

// A menu key and its paired context-menu event, in either order, open the main menu once. A
// context-menu event with no key press opens it too.
void TestMainform::keyboardContextMenu() {
    QFETCH(Focus, focus);
    QFETCH(QString, sequence);
    QFETCH(int, menus);

    Tmainform& form = makeForm();
    form.baklist->addItem("temple.bak");
    form.show();
    form.move(100, 200);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* target = controlOf(form, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    for (const QChar step : sequence) {
        if (step == 'K') {
            // A press only, with no release, as the sequence models each stroke.
            QTest::keyPress(form.windowHandle(), Qt::Key_Menu);
        } else {
            // As Qt delivers it: to the focus widget, passed on to its parents until taken.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, target->rect().center(),
                                    target->mapToGlobal(target->rect().center()));
            QApplication::sendEvent(target, &event);
        }
    }
    QStringList shown;
    for (const auto& popup : m_stubs.popups)
        shown << popup.first;
    // QStringList(menus, "MainPopup") holds that many copies of the name: one for each stroke, and
    // no other menu.
    QCOMPARE(shown, QStringList(menus, "MainPopup"));
}

// On the black lists the focus shows as a bright rim, and only on the list that has it.
void TestMainform::focusedListIsMarked() {
    Tmainform& form = makeForm();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The pixel at the list's left edge, half way down, is where the rim is drawn.
    const auto rimOf = [](QListWidget* list) {
        return list->grab().toImage().pixelColor(0, list->height() / 2);
    };
    for (QListWidget* focused : {form.levlist, form.baklist}) {
        QListWidget* other = focused == form.levlist ? form.baklist : form.levlist;
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        const QColor rim = rimOf(focused);
        QVERIFY2(rim.lightness() > 100, qPrintable(rim.name()));
        // The list without the focus keeps a plain black edge.
        QCOMPARE(rimOf(other), QColor(Qt::black));
    }
}

// The lists and the play-mode group take the window's 8-point font, not the item-view font the
// application may set.
void TestMainform::textControlsUseTheWindowsFont() {
    // Windows gives item views a font of their own, which they take instead of their
    // parent's.
    const QFont appFont = QApplication::font();
    // A deliberately different font for item views, so a list taking it instead of the window's
    // would be caught.
    QApplication::setFont(QFont("DejaVu Serif", 12), "QAbstractItemView");
    // Put back when the test leaves, even after a failed check, so later tests see the usual font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(appFont, "QAbstractItemView"); });
    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QFontInfo windowFont(form.font());
    // The window's own font is 8 points, and each control must match both its family and its size.
    QCOMPARE(form.font().pointSize(), 8);
    for (const char* name : {"levlist", "baklist", "RadioGroup1"}) {
        const auto* control = form.findChild<QWidget*>(name);
        QVERIFY2(control, name);
        QCOMPARE(QFontInfo(control->font()).family(), windowFont.family());
        QCOMPARE(control->font().pointSize(), 8);
    }
}

void TestMainform::backgroundIsTheDragHandle_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("background");
    // Left of the level list, which begins at x = 97.
    QTest::newRow("left of the level list") << QPoint(60, 196) << true;
    QTest::newRow("above the play modes") << QPoint(330, 80) << true;
    QTest::newRow("level list") << QPoint(120, 150) << false;
    QTest::newRow("backup list") << QPoint(500, 200) << false;
    QTest::newRow("play modes") << QPoint(300, 150) << false;
    QTest::newRow("copy button") << QPoint(335, 280) << false;
    QTest::newRow("quit button") << QPoint(649, 195) << false;
    QTest::newRow("menu button") << QPoint(330, 40) << false;
    // A point just outside the window is not background.
    QTest::newRow("outside the window") << QPoint(-1, 196) << false;
}

// isBackgroundAt takes window coordinates; only points over no control and inside the window
// count.
void TestMainform::backgroundIsTheDragHandle() {
    QFETCH(QPoint, point);
    QFETCH(bool, background);
    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.isBackgroundAt(point), background);
}

// The system shows the program's title for the main window, and the shell's windows belong to
// it; the designed caption stays the window's own.
void TestMainform::titleAndShellOwner() {
    Tmainform& form = makeForm();
    // The window's own caption differs from the title the system shows.
    QCOMPARE(form.windowTitle(), QString("Torvex"));
    QVERIFY(form.windowHandle() != nullptr);
    QCOMPARE(form.windowHandle()->title(), QString("TORVEX"));
    // The shell owner is set when the window is created, before it is shown.
    QCOMPARE(platform::shellOwner(), platform::WindowHandle(form.winId()));
    form.show();
    QCOMPARE(form.windowHandle()->title(), QString("TORVEX"));
    // Destroying the window sets the shell owner back to 0.
    m_form.reset();
    QCOMPARE(platform::shellOwner(), platform::WindowHandle(0));
}

namespace {
// Whether a mode is chosen by clicking a radio button or through a Play As menu item.
enum class Chooser { RadioClick, MenuItem };
} // namespace
Q_DECLARE_METATYPE(Chooser)

void TestMainform::playModes_data() {
    QTest::addColumn<Chooser>("chooser");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("selected");
    // The level list starts as ALIEN's with row 3 selected.
    QTest::newRow("menu MARINE") << Chooser::MenuItem << 1 << 21 << "Temple - A1"
                                 << "Tyrargo - PB" << -1;
    QTest::newRow("menu DEATHMATCH") << Chooser::MenuItem << 4 << 37 << "Derelict - M1"
                                     << "Hive - COOP" << -1;
    QTest::newRow("radio PREDATOR") << Chooser::RadioClick << 2 << 21 << "Temple - A1"
                                    << "Vaults - MB" << -1;
    QTest::newRow("radio COOP") << Chooser::RadioClick << 3 << 32 << "Derelict - M1"
                                << "Caverns - AB" << -1;
    // Choosing the mode already shown leaves the 22 levels and row 3 untouched.
    QTest::newRow("menu ALIEN again keeps list and selection")
        << Chooser::MenuItem << 0 << 22 << "Derelict - M1"
        << "Tyrargo - PB" << 3;
    QTest::newRow("radio ALIEN again keeps list and selection")
        << Chooser::RadioClick << 0 << 22 << "Derelict - M1"
        << "Tyrargo - PB" << 3;
}

// Both ways of choosing must leave the radio group, playMode and the level list in the same state.
void TestMainform::playModes() {
    QFETCH(Chooser, chooser);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, selected);

    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.levlist->setCurrentRow(3);
    QCOMPARE(selectedRowOf(form.levlist), 3);

    if (chooser == Chooser::RadioClick) {
        QTest::mouseClick(form.RadioGroup1->button(mode), Qt::LeftButton);
    } else {
        // The items in mode order, so the row's mode indexes the right one.
        QAction* items[] = {form.Alien1, form.Marine1, form.Predator1, form.Coop1,
                            form.Deathmatch1};
        items[mode]->trigger();
    }

    QCOMPARE(form.RadioGroup1->itemIndex(), mode);
    QCOMPARE(form.playMode(), mode);
    QCOMPARE(form.levlist->count(), count);
    QCOMPARE(form.levlist->item(0)->text(), first);
    QCOMPARE(form.levlist->item(count - 1)->text(), last);
    QCOMPARE(selectedRowOf(form.levlist), selected);
    // A selected level exists only while a row is selected.
    QCOMPARE(form.selectedLevel().has_value(), selected >= 0);
}

void TestMainform::checkMarks() {
    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction* items[] = {form.Alien1, form.Marine1, form.Predator1, form.Coop1, form.Deathmatch1};
    const auto marked = [&] {
        QList<int> result;
        for (int i = 0; i < 5; ++i)
            if (items[i]->isChecked())
                result << i;
        return result;
    };
    // Popping up and hiding the menu runs whatever it does on opening, which is where the marks
    // are brought up to date.
    const auto openMenu = [&] {
        form.MainPopup->popup(QPoint(0, 0));
        form.MainPopup->hide();
    };

    // At first the mark is on ALIEN, mode 0.
    QCOMPARE(marked(), QList<int>{0});

    // The radio group does not touch the marks; opening the menu brings them up to date.
    form.RadioGroup1->setItemIndex(3);
    QCOMPARE(marked(), QList<int>{0});
    openMenu();
    QCOMPARE(marked(), QList<int>{3});

    // Choosing an item does not move the mark either.
    form.Marine1->trigger();
    // Marine1 moves the radio group to 1 while the mark stays on 3 until the menu opens.
    QCOMPARE(form.RadioGroup1->itemIndex(), 1);
    QCOMPARE(marked(), QList<int>{3});
    openMenu();
    QCOMPARE(marked(), QList<int>{1});
}

// How each way of ending shows up: a quit request, an immediate end, and whether the window is
// still visible.
void TestMainform::endings_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("quitRequests");
    QTest::addColumn<int>("immediateEnds");
    QTest::addColumn<bool>("visibleAfter");
    // The quit picture only requests a quit and leaves the window up; closing also requests one
    // and hides the window; Exit ends at once without hiding it.
    QTest::newRow("quit picture") << "quitimg" << 1 << 0 << true;
    QTest::newRow("closing the window") << "close" << 1 << 0 << false;
    QTest::newRow("menu Exit") << "Exit1" << 0 << 1 << true;
}

// EndingRecorder counts requests and immediate ends, so nothing actually ends the test run.
void TestMainform::endings() {
    QFETCH(QString, trigger);
    QFETCH(int, quitRequests);
    QFETCH(int, immediateEnds);
    QFETCH(bool, visibleAfter);

    EndingRecorder endings;
    Tmainform& form = makeForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    if (trigger == "quitimg")
        QTest::mouseClick(form.quitimg, Qt::LeftButton);
    else if (trigger == "close")
        QVERIFY(form.close());
    else
        form.Exit1->trigger();

    QCOMPARE(endings.quitRequests, quitRequests);
    QCOMPARE(endings.immediateEnds, immediateEnds);
    QCOMPARE(form.isVisible(), visibleAfter);
}

void TestMainform::showingSearchesAndFillsBackups() {
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    // The temporary file of a copy that was killed goes once the level folder is known.
    for (const char* name : {"temple.bak", "Fall.BAK", "temple.rif", ".temple.rif.torvex-k1ll3d"})
        QVERIFY(QFile(levels.filePath(name)).open(QIODevice::WriteOnly));
    // The search stub reports this folder, as a search that finds the game would.
    const std::string levelDir = levels.path().toStdString();
    // The stub hands the level folder to the window through its search view.
    m_stubs.search = [&](gamedir::SearchView& view) { view.showBackupsOf(levelDir); };

    Tmainform& form = makeForm();
    // Creation does not search; the first showing does.
    QCOMPARE(m_stubs.searches, 0);
    form.show();
    QCOMPARE(m_stubs.searches, 1);
    QCOMPARE(form.FileListBox->directory(), levelDir);
    // Both spellings of the extension are listed, sorted "Fall.BAK" before "temple.bak", and
    // temple.rif is not a backup.
    QCOMPARE(itemsOf(form.baklist), (QStringList{"Fall.BAK", "temple.bak"}));
    QVERIFY(!QFile::exists(levels.filePath(".temple.rif.torvex-k1ll3d")));
    QCOMPARE(selectedRowOf(form.baklist), -1);

    // Every showing searches again; the search itself decides whether it has work to do.
    form.hide();
    form.show();
    QCOMPARE(m_stubs.searches, 2);
}

// Opening the wizard hides the window. Closing the wizard shows the window again where it was and
// searches once more.
void TestMainform::wizardHidesAndBringsBack() {
    Tmainform& form = makeForm();
    // The wizard is given a MainformForWizard on this window, which is how it reaches the window
    // again when it closes.
    Twizard wizardWindow(Twizard::Services{std::make_unique<MainformForWizard>(form)});
    Tavpdirdlg dialog;
    const test::WindowReference mainRef(mainform, &form);
    const test::WindowReference wizardRef(wizard, &wizardWindow);
    const test::WindowReference dialogRef(avpdirdlg, &dialog);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Moved after the first showing, which centres the window.
    form.move(123, 45);
    const int searchesBefore = m_stubs.searches;

    form.Wizard1->trigger();
    QVERIFY(!form.isVisible());
    QVERIFY(wizardWindow.isVisible());
    // The wizard is not modal.
    QVERIFY(!wizardWindow.isModal());

    // Rejecting the wizard shows the window again, and that showing searches, as every showing
    // does.
    wizardWindow.reject();
    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), QPoint(123, 45));
    QCOMPARE(m_stubs.searches, searchesBefore + 1);
}

void TestMainform::centredOnFirstShowing() {
    Tmainform& form = makeForm();
    form.move(5, 5);
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1920 by 1080 screen: ((1920 - 676) / 2, (1080 - 393) / 2) = (622, 343), the integer
    // division dropping the half pixel.
    QCOMPARE(form.pos(),
             screen.topLeft() + QPoint((screen.width() - 676) / 2, (screen.height() - 393) / 2));
    form.move(10, 20);
    form.hide();
    form.show();
    // Later showings keep the position the window was moved to.
    QCOMPARE(form.pos(), QPoint(10, 20));
}

void TestMainform::dialogsOpenModally_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("about picture") << "aboutimg"
                                   << "about";
    QTest::newRow("menu Skins") << "Skins1"
                                << "skins";
    QTest::newRow("menu Avp Dir") << "Preferences1"
                                  << "gamedir";
}

// Each command opens the dialog the globals hold, modally, while the window stays visible.
void TestMainform::dialogsOpenModally() {
    QFETCH(QString, command);
    QFETCH(QString, dialog);

    Tmainform& form = makeForm();
    Taboutform about;
    Tskinform skins;
    Tavpdirdlg gameDir;
    const test::WindowReference aboutRef(aboutform, &about);
    const test::WindowReference skinRef(skinform, &skins);
    const test::WindowReference dialogRef(avpdirdlg, &gameDir);
    // Maps the row's name to the dialog object it must open.
    const std::map<QString, QDialog*> dialogs = {
        {"about", &about}, {"skins", &skins}, {"gamedir", &gameDir}};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The game directory dialog is preset from a known game folder first.
    QTemporaryDir game;
    QVERIFY(game.isValid());
    // Set before the command, so the game directory dialog is preset from it.
    GameDir = game.path().toStdString();

    // The test's own folder has no skins folder for the chooser to list.
    if (dialog == "skins")
        m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    QWidget* modal = nullptr;
    // Records whichever widget is modal when the action runs and rejects it, so the dialog's exec
    // returns.
    const test::ModalAction closeIt(&form, [&] {
        modal = QApplication::activeModalWidget();
        if (auto* shown = qobject_cast<QDialog*>(modal))
            shown->done(QDialog::Rejected);
    });
    if (command == "aboutimg")
        QTest::mouseClick(form.aboutimg, Qt::LeftButton);
    else
        form.findChild<QAction*>(command)->trigger();

    // The modal widget must be the very object the globals point at.
    QCOMPARE(modal, dialogs.at(dialog));
    QVERIFY(form.isVisible());
    // The dialog shows the known game folder as the old directory.
    if (dialog == "gamedir")
        QCOMPARE(gameDir.olddir->text(), game.path());
}

// The window's side of a copy and a restore: what the user selected goes in, the buttons look
// pressed while the messages are up, and the backup list follows the files.
void TestMainform::copyAndRestoreThroughTheButtons_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("pressedDuring"); // each box, and the buttons shown pressed
    // The button held down by the mouse stays pressed while its click runs, boxes included.
    QTest::newRow("mouse") << "mouse"
                           << QStringList{"BACKING UP TEMPLE copy", "DONE! copy",
                                          "temple.rif RESTORED! restore"};
    // No button was pressed: none shows pressed.
    const QStringList released{"BACKING UP TEMPLE", "DONE!", "temple.rif RESTORED!"};
    // Neither the menu nor Enter presses a button, so the boxes see no pressed picture.
    QTest::newRow("menu") << "menu" << released;
    QTest::newRow("Enter") << "Enter" << released;
}

// Real copy and restore steps in a temporary level folder, run by mouse, menu or Enter. The files,
// the backup list and the buttons' looks are checked after each.
void TestMainform::copyAndRestoreThroughTheButtons() {
    QFETCH(QString, how);
    QFETCH(QStringList, pressedDuring);
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    write(levels.filePath("temple.rif"), "the game's temple");
    write(levels.filePath("hangar.rif"), "hangar");
    LevelDir = levels.path().toStdString();
    Tmainform::Services services = m_stubs.services();
    services.copyLevel = Tmainform::Services::standard().copyLevel;
    services.restoreBackup = Tmainform::Services::standard().restoreBackup;
    m_form = std::make_unique<Tmainform>(services);
    Tmainform& form = *m_form;
    form.showBackupsOf(LevelDir);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList seen;
    // Each box is recorded as its text plus the buttons that show their pressed holder, compared
    // by cacheKey, while the box is up.
    m_messages->onShow = [&](const MessageBox& box) {
        const bool copyPressed =
            form.copyimg->picture().cacheKey() == form.copypressed->picture().cacheKey();
        const bool restorePressed =
            form.restoreimg->picture().cacheKey() == form.restpressed->picture().cacheKey();
        seen << QString::fromStdString(box.text) + (copyPressed ? " copy" : "") +
                    (restorePressed ? " restore" : "");
    };

    const auto hanger = form.levlist->findItems("Hanger - M6", Qt::MatchExactly);
    QCOMPARE(hanger.size(), 1);
    form.levlist->setCurrentItem(hanger.front());
    m_messages->expect(BoxKind::Plain, "BACKING UP TEMPLE");
    m_messages->expect(BoxKind::Plain, "DONE!");
    // Runs one command by the row's way: a click on the picture, the menu item, or Return in the
    // list.
    const auto run = [&](PictureBox* button, QAction* item, QListWidget* list) {
        if (how == "mouse")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (how == "menu")
            item->trigger();
        else
            QTest::keyClick(list, Qt::Key_Return);
    };
    // The copy uses the selected level, "Hanger - M6".
    run(form.copyimg, form.Copy1, form.levlist);

    // The old temple.rif is kept as temple.bak, and the level's file is written over temple.rif.
    QCOMPARE(contentOf(levels.filePath("temple.rif")), QByteArray("hangar"));
    QCOMPARE(contentOf(levels.filePath("temple.bak")), QByteArray("the game's temple"));
    QCOMPARE(itemsOf(form.baklist), QStringList{"temple.bak"});
    // After the copy the button shows its released holder again.
    QCOMPARE(form.copyimg->picture().cacheKey(), form.copyunpressed->picture().cacheKey());
    // The copy leaves the level selection as it was.
    QCOMPARE(selectedRowOf(form.levlist), form.levlist->row(hanger.front()));

    // The restore acts on the selected backup, the only entry.
    form.baklist->setCurrentRow(0);
    m_messages->expect(BoxKind::Information, "temple.rif RESTORED!");
    run(form.restoreimg, form.Restore2, form.baklist);

    // The restore writes temple.bak back over temple.rif and removes the backup, which empties the
    // list.
    QCOMPARE(contentOf(levels.filePath("temple.rif")), QByteArray("the game's temple"));
    QVERIFY(!QFile::exists(levels.filePath("temple.bak")));
    QCOMPARE(form.baklist->count(), 0);
    // After the restore the button shows its released holder again.
    QCOMPARE(form.restoreimg->picture().cacheKey(), form.restunpressed->picture().cacheKey());
    QCOMPARE(seen, pressedDuring);
}

// A name that is not valid UTF-8 (a Latin-1 "é" here) shows altered in the list, but the item
// keeps its bytes, so the backup is found and restored.
void TestMainform::backupNamesKeepTheirBytes() {
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    // A name that is valid in a file system but not as UTF-8.
    const QByteArray name = "caf\xe9.bak";
    // encodeName gives the folder in the file system's own bytes.
    const QByteArray folder = QFile::encodeName(levels.path());
    {
        // fopen takes the bytes as they are, so the file's name is not converted through any text
        // encoding.
        std::FILE* raw = std::fopen((folder + "/" + name).constData(), "wb");
        QVERIFY(raw != nullptr);
        std::fputs("backed up", raw);
        std::fclose(raw);
    }
    LevelDir = levels.path().toStdString();
    Tmainform::Services services = m_stubs.services();
    services.restoreBackup = Tmainform::Services::standard().restoreBackup;
    m_form = std::make_unique<Tmainform>(services);
    Tmainform& form = *m_form;
    form.showBackupsOf(LevelDir);
    QCOMPARE(form.baklist->count(), 1);
    form.baklist->setCurrentRow(0);
    // The selected backup is the file's original bytes, not the altered text the list displays.
    QCOMPARE(form.selectedBackup(), std::optional<std::string>(name.toStdString()));

    // The box names the level file with the same bytes and .rif in place of .bak.
    m_messages->expect(BoxKind::Information, "caf\xe9.rif RESTORED!");
    form.restoreimgClick();
    std::FILE* restored = std::fopen((folder + "/caf\xe9.rif").constData(), "rb");
    QVERIFY(restored != nullptr);
    char content[16] = {};
    // "backed up" is 9 bytes, and the read must return exactly that many. The zero-filled buffer
    // keeps the content terminated for QByteArray.
    QCOMPARE(std::fread(content, 1, sizeof content, restored), std::size_t(9));
    std::fclose(restored);
    QCOMPARE(QByteArray(content), QByteArray("backed up"));
    // The restored backup is removed from the list.
    QCOMPARE(form.baklist->count(), 0);
}

TORVEX_SHELL_TEST_MAIN(TestMainform)

#include "tst_mainform.moc"
