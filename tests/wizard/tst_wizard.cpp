// The wizard's window against the real main window: its controls, the pressed pictures, what a
// double click does on each page, the ways of leaving, and whole runs through real files. The
// main window's copy is a recording stand-in except where a test works on real files.

#include "DesktopPalettes.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "TestFiles.h"
#include "WidgetProbes.h"

#include "core/Globals.h"
#include "levels/LevelCatalogue.h"
#include "platform/files.h"
#include "shell/MainformForWizard.h"
#include "shell/Tmainform.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "wizard/Twizard.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace torvex;
using torvex::test::contentOf;
using torvex::test::itemsOf;
using torvex::test::put;
using torvex::test::ScriptedMessages;
using torvex::test::selectedRowOf;
using torvex::test::ShellStubs;

namespace {

// The order matters: view.playMode() indexes this array when the copy is recorded, and the same
// numbers are the main window's RadioGroup1 indices the tests expect. For example, species Alien
// gives 0 and Deathmatch gives 4.
const char* const PlayModes[] = {"ALIEN", "MARINE", "PREDATOR", "COOP", "DEATHMATCH"};
// These are the object names of the four pages, in the order a single-player run visits them.
// startingContent pairs each one with its instruction text by this order.
const QStringList Pages = {"page1", "racepage", "levpage", "donepage"};

// The page drawn over the others: the last of them in the window's stacking order.
QString frontPage(const Twizard& window) {
    // Qt keeps a widget's children in stacking order, with the topmost last. Walking from the end
    // therefore finds the page raised most recently. When no child carries a page name, the result
    // is "none".
    const QObjectList& children = window.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Pages.contains((*it)->objectName()))
            return (*it)->objectName();
    return "none";
}

// Both widgets are looked up among a's parent's children, so they must be siblings for the answer
// to mean anything. A later index means a is drawn over b.
bool inFrontOf(const QWidget* a, const QWidget* b) {
    const QObjectList& children = a->parentWidget()->children();
    return children.indexOf(a) > children.indexOf(b);
}

// Gives the first level the catalogue lists for a play mode, such as firstLevel(3) for COOP. Tests
// use it to build expected copy and summary strings without writing level names out.
QString firstLevel(int playMode) {
    return QString::fromStdString(LevelCatalogue::levelNames(playMode).front());
}

} // namespace

// QtTest runs each private slot as a test function. It calls init before each one and cleanup
// after each one, so every test builds its own pair of windows through open().
class TestWizard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controlsSitOnTheArtwork_data();
    void controlsSitOnTheArtwork();
    void whatThePlayerSees();
    void textReadsOnItsBackground_data();
    void textReadsOnItsBackground();
    void looks_data();
    void looks();
    void startingContent();
    void summaryFitsOnItsPage();
    void pressedPictures_data();
    void pressedPictures();
    void releaseLowersThePictureThatFinishHid();
    void doubleClicks_data();
    void doubleClicks();
    void leaving_data();
    void leaving();
    void cancelAfterThePlayModeStep();
    void drivenByTheKeyboard();
    void tabReachesOnlyThePageOnScreen_data();
    void tabReachesOnlyThePageOnScreen();
    void keysOnAHiddenPageChangeNothing();
    void minimiseAndRestore();
    void secondOpeningAfterAFinishedRun();
    void playModeTheMainWindowAlreadyShows();
    void wholeRunThroughRealFiles();
    void failedCopy();
    void levelFolderThatCannotBeEntered();

private:
    // Builds both windows as start-up links them, shows the main window and opens the wizard
    // from its menu.
    void open();
    // Positions are mapped into the wizard's own coordinates because the mouse events below go to
    // the wizard's QWindow, not to the control.
    QPoint centreOf(const QWidget* control) const {
        return control->mapTo(m_wizard.get(), control->rect().center());
    }
    // Sending the click to the window lets Qt pick the widget under the point, as a real click
    // would. A picture made transparent for the mouse therefore lets the press fall through to the
    // button beneath it.
    void click(const QWidget* control) {
        QTest::mouseClick(m_wizard->windowHandle(), Qt::LeftButton, {}, centreOf(control));
    }
    void doubleClick(const QWidget* control) {
        QTest::mouseDClick(m_wizard->windowHandle(), Qt::LeftButton, {}, centreOf(control));
    }
    // Packs what the player sees into one comparable string: the front page, the wizard's step
    // number, the caption, and whether Back and Next are shown. For example, the first page reads
    // "page1 1 'Step 1 Choose Game Type' back- next+".
    QString state() const {
        return QString("%1 %2 '%3' back%4 next%5")
            .arg(frontPage(*m_wizard))
            .arg(m_wizard->state().WizardStep)
            .arg(m_wizard->steptext->text())
            .arg(m_wizard->prevun->isVisible() ? '+' : '-')
            .arg(m_wizard->nextun->isVisible() ? '+' : '-');
    }
    // The summary values, in this order: the copy result, the level name, the game type, and the
    // lev2run text.
    QStringList doneTexts() const {
        return {m_wizard->copystat->text(), m_wizard->levname->text(), m_wizard->gameT->text(),
                m_wizard->lev2run->text()};
    }

    // The services handed to the main window, including the searches counter that leaving()
    // checks.
    ShellStubs m_stubs;
    // When false, the recording copyLevel in open() reports success without touching any file.
    bool m_realCopy = false;
    QStringList m_copies;            // play mode, level and the wizard's front page at the time
    QList<bool> m_pressedDuringCopy; // Next's pressed picture drawn over the button
    // Holds the boxes a test expects. It is rebuilt in init and destroyed in cleanup.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<Tmainform> m_main;
    // The wizard is built over a reference to *m_main, so cleanup destroys it before the main
    // window.
    std::unique_ptr<Twizard> m_wizard;
    // Restored in cleanup because a real copy, or a failed attempt to enter a level folder, can
    // leave the process in another directory.
    std::string m_startDirectory;
};

void TestWizard::init() {
    // Global state such as LevelDir and CopySucceeded is set by some tests. Resetting it keeps one
    // test's values out of the next.
    resetGlobals();
    m_startDirectory = platform::currentDirectory();
    // A fresh set of stubs makes the search count start again for every test.
    m_stubs = ShellStubs();
    m_realCopy = false;
    m_copies.clear();
    m_pressedDuringCopy.clear();
    m_messages = std::make_unique<ScriptedMessages>();
}

void TestWizard::cleanup() {
    // The global pointers are cleared before the windows go, so nothing reaches a destroyed window
    // through them.
    wizard = nullptr;
    mainform = nullptr;
    m_wizard.reset();
    m_main.reset();
    // Destroying the wizard first matters because its MainformForWizard refers to the main window.
    m_messages.reset(); // fails the test when an expected box never came
    platform::changeDirectory(m_startDirectory);
}

void TestWizard::open() {
    Tmainform::Services services = m_stubs.services();
    // The standard copy is taken before it is replaced, so the tests that work on real files can
    // still pass the call through to it.
    const auto standardCopy = Tmainform::Services::standard().copyLevel;
    // Records each copy as play mode, the selected level (or "-" when none is selected) and the
    // wizard's front page at that moment. It also records whether Next's pressed picture is then
    // raised over the artwork.
    services.copyLevel = [this, standardCopy](levels::SwapView& view) {
        const auto level = view.selectedLevel();
        m_copies << QString("%1 '%2' on %3")
                        .arg(PlayModes[view.playMode()],
                             level ? QString::fromStdString(*level) : QString("-"),
                             frontPage(*m_wizard));
        m_pressedDuringCopy << inFrontOf(m_wizard->nextpressed, m_wizard->Image1);
        return m_realCopy ? standardCopy(view) : true;
    };
    m_main = std::make_unique<Tmainform>(services);
    // The wizard reaches the main window only through the MainformForWizard wrapper built here.
    m_wizard =
        std::make_unique<Twizard>(Twizard::Services{std::make_unique<MainformForWizard>(*m_main)});
    // The globals point at these windows so that code reaching them that way acts on the test's
    // windows.
    mainform = m_main.get();
    wizard = m_wizard.get();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // This is the main window's wizard menu action. Opening the wizard this way must hide the main
    // window, as the last check in open() demands.
    m_main->Wizard1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
    QVERIFY(!m_main->isVisible());
}

// A single-player run has a species step, so its level page is step 3 and its finish is step 4.
// Multiplayer skips species, so both numbers drop by one. Back is hidden on the first page and on
// the finish, and Next is hidden on the finish.
const QString GameTypePage = "page1 1 'Step 1 Choose Game Type' back- next+";
const QString SpeciesPage = "racepage 2 'Step 2 Choose Species' back+ next+";
const QString SingleLevelPage = "levpage 3 'Step 3 Choose Level' back+ next+";
const QString MultiLevelPage = "levpage 2 'Step 2 Choose Level' back+ next+";
const QString SingleDone = "donepage 4 'FINSHED' back- next-";
const QString MultiDone = "donepage 3 'FINSHED' back- next-";

void TestWizard::window() {
    open();
    QCOMPARE(m_wizard->windowTitle(), QString("TORVEX Wizard "));
    QCOMPARE(m_wizard->size(), QSize(578, 313));
    // A minimum equal to the maximum keeps the window at its fixed size.
    QCOMPARE(m_wizard->minimumSize(), m_wizard->maximumSize());
    const Qt::WindowFlags flags = m_wizard->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // None of the title bar's own buttons is asked for. Minimising and closing go through the
    // minbut and quitbut controls checked in controlsSitOnTheArtwork.
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        QVERIFY(!flags.testFlag(button));
    QVERIFY(!m_wizard->isModal());
    QCOMPARE(m_wizard->palette().color(QPalette::Window), QColor(Qt::black));
    // The window is centred with integer division. On a 1920×1080 screen the corner is at (671,
    // 383), because (1920-578)/2 = 671 and (1080-313)/2 = 383.5, which truncates to 383.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The client area: the window manager's frame is not known before the first showing.
    QCOMPARE(m_wizard->geometry().topLeft(),
             screen.topLeft() + QPoint((screen.width() - 578) / 2, (screen.height() - 313) / 2));
    // The picture is 3 pixels narrower and 1 pixel shorter than the window.
    QCOMPARE(m_wizard->Image1->picture().size(), QSize(575, 312));
}

// The places the wizard's picture is drawn around: the two hot spots over its title bar's
// buttons, the step caption in that bar, the button pictures on their strip, the pages over
// its panel.
void TestWizard::controlsSitOnTheArtwork_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // a label's size is its text's
    QTest::addColumn<QString>("hint");
    QTest::newRow("minbut") << "minbut" << QRect(533, 0, 21, 17) << "Close Wizard";
    QTest::newRow("quitbut") << "quitbut" << QRect(552, 0, 21, 17) << "Close Wizard";
    // A width of -1 marks a row where only the position is checked.
    QTest::newRow("steptext") << "steptext" << QRect(8, -2, -1, -1) << "";
    QTest::newRow("prevun") << "prevun" << QRect(258, 270, 96, 33) << "";
    QTest::newRow("nextun") << "nextun" << QRect(355, 270, 96, 33) << "";
    QTest::newRow("cancelunpressed") << "cancelunpressed" << QRect(451, 270, 52, 33) << "";
    // All four pages share one rectangle, so which one shows depends only on the stacking order.
    for (const QString& page : Pages)
        QTest::newRow(qPrintable(page)) << page << QRect(290, 20, 287, 237) << "";
}

void TestWizard::controlsSitOnTheArtwork() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);

    open();
    const auto* control = m_wizard->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget(), m_wizard.get());
    // For a label, only the top-left corner is compared, since the label's size follows its text.
    if (place.width() < 0)
        QCOMPARE(control->pos(), place.topLeft());
    else
        QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), hint);
}

// What the player sees on the pages: every control inside its page and over no other, the
// radio captions and the texts whole, the pressed pictures right under their buttons.
void TestWizard::whatThePlayerSees() {
    open();
    // The artwork covers the whole client area, so every other control is drawn over it.
    QCOMPARE(m_wizard->Image1->geometry(), m_wizard->rect());
    const std::pair<const PictureBox*, const PictureBox*> pressedUnder[] = {
        {m_wizard->prevpressed, m_wizard->prevun},
        {m_wizard->nextpressed, m_wizard->nextun},
        {m_wizard->cancelpressed, m_wizard->cancelunpressed}};
    // Each pressed picture has exactly its button's geometry, so raising it covers the button with
    // no edge left showing.
    for (const auto& [pressed, button] : pressedUnder)
        QCOMPARE(pressed->geometry(), button->geometry());
    // The step caption ends before the hot spots, also at its longest.
    m_wizard->setStepText("Step 1 Choose Game Type");
    QVERIFY(m_wizard->steptext->geometry().right() < m_wizard->minbut->x());

    for (const QString& name : Pages) {
        const auto* page = m_wizard->findChild<QWidget*>(name);
        // Only direct children are counted, so a group box and its contents are checked as a
        // single control.
        const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Requiring at least two controls keeps the overlap check from passing on an empty page.
        QVERIFY(controls.size() >= 2);
        // Each pair is checked once, with j always after i, for both containment in the page and
        // overlap.
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect place = controls[i]->geometry();
            QVERIFY2(page->rect().contains(place),
                     qPrintable(name + ": " + controls[i]->objectName()));
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!place.intersects(controls[j]->geometry()),
                         qPrintable(name + ": " + controls[i]->objectName() + " over " +
                                    controls[j]->objectName()));
        }
    }
    for (const RadioGroup* group : {m_wizard->gametype, m_wizard->racegroup})
        for (int i = 0; i < group->items().size(); ++i) {
            const QRadioButton* item = group->button(i);
            // A size hint no wider than the button means the caption is drawn whole, not clipped.
            QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
            QVERIFY(group->rect().contains(item->geometry()));
        }
    const auto* levelFrame = qobject_cast<QGroupBox*>(m_wizard->levlist->parentWidget());
    // Inside its frame and under the frame's title.
    QVERIFY(levelFrame->rect().contains(m_wizard->levlist->geometry()));
    // The list must start below a line of the frame's font, where the group box draws its title.
    QVERIFY(m_wizard->levlist->y() >= QFontMetrics(levelFrame->font()).height());
}

// Every text the wizard colours itself, on what lies beneath it: the artwork under the step
// caption, the pages' black under the rest. WCAG's 4.5:1, whatever the desktop's theme.
void TestWizard::textReadsOnItsBackground_data() {
    QTest::addColumn<QPalette>("desktop");
    QTest::newRow("light desktop") << test::lightDesktop();
    QTest::newRow("dark desktop") << test::darkDesktop();
}

void TestWizard::textReadsOnItsBackground() {
    QFETCH(QPalette, desktop);
    const QPalette before = QApplication::palette();
    // The scope guard puts the desktop palette back even when a failed check returns from the test
    // early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(desktop);
    open();
    const QImage artwork = m_wizard->Image1->picture().toImage();
    QVERIFY(!artwork.isNull());
    const QList<QLabel*> labels = m_wizard->findChildren<QLabel*>();
    // Requiring a minimum count keeps the loop from passing because no labels were found.
    QVERIFY(labels.size() >= 9);
    for (const QLabel* label : labels) {
        const QColor ink = label->palette().color(QPalette::WindowText);
        // Only the area the text fills is sampled: the label's size hint bounded by its real size,
        // placed at its corner in wizard coordinates.
        const QRect text(label->mapTo(m_wizard.get(), QPoint(0, 0)),
                         label->sizeHint().boundedTo(label->size()));
        double contrast = 0;
        // A label placed straight on the window is checked against the darkest-to-lightest spread
        // of artwork pixels beneath it. A label on a page is checked against that page's window
        // colour, found by climbing parents up to the wizard's direct child.
        if (label->parentWidget() == m_wizard.get()) {
            contrast = test::lowestContrast(ink, artwork, text);
        } else {
            const QWidget* page = label->parentWidget();
            while (page->parentWidget() != m_wizard.get())
                page = page->parentWidget();
            contrast = contrastRatio(ink, page->palette().color(QPalette::Window));
        }
        QVERIFY2(contrast >= ReadableContrast, qPrintable(QString("%1 (%2): %3:1")
                                                              .arg(label->objectName(), ink.name())
                                                              .arg(contrast, 0, 'f', 2)));
    }
    // Radio groups are checked through their first button's text colour against the group's
    // background.
    for (const RadioGroup* group : {m_wizard->gametype, m_wizard->racegroup}) {
        const QColor ink = group->button(0)->palette().color(QPalette::WindowText);
        QVERIFY2(contrastRatio(ink, group->palette().color(QPalette::Window)) >= ReadableContrast,
                 qPrintable(group->objectName()));
    }
}

void TestWizard::looks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    const QColor blue(60, 140, 255);
    const QColor yellow(Qt::yellow);
    QTest::newRow("steptext") << "steptext"
                              << "Times New Roman" << 16 << true << QColor(Qt::white);
    QTest::newRow("copied caption") << "copiedCaption"
                                    << "Times New Roman" << 16 << true << blue;
    QTest::newRow("level caption") << "levelCaption"
                                   << "Times New Roman" << 16 << true << blue;
    QTest::newRow("game type caption") << "gameTypeCaption"
                                       << "Times New Roman" << 16 << true << blue;
    QTest::newRow("copystat") << "copystat"
                              << "Times New Roman" << 16 << true << yellow;
    QTest::newRow("levname") << "levname"
                             << "Times New Roman" << 13 << true << yellow;
    QTest::newRow("gameT") << "gameT"
                           << "Times New Roman" << 16 << true << yellow;
    QTest::newRow("lev2run") << "lev2run"
                             << "Times New Roman" << 16 << true << blue;
    QTest::newRow("run caption") << "runCaption"
                                 << "MS Sans Serif" << 11 << false << yellow;
    QTest::newRow("levlist") << "levlist"
                             << "MS Sans Serif" << 11 << false << yellow;
    QTest::newRow("gametype") << "gametype"
                              << "MS Sans Serif" << 11 << false << yellow;
}

void TestWizard::looks() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);

    open();
    const auto* control = m_wizard->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pixelSize(), pixels);
    QCOMPARE(control->font().bold(), bold);
    // A list widget paints its items with the Text role, and the other controls use WindowText, so
    // the role is picked before comparing.
    const QPalette::ColorRole role =
        qobject_cast<const QListWidget*>(control) ? QPalette::Text : QPalette::WindowText;
    QCOMPARE(control->palette().color(role), colour);
}

void TestWizard::startingContent() {
    open();
    QCOMPARE(m_wizard->gametype->title(), QString("I Will Be Playing A:"));
    QCOMPARE(m_wizard->gametype->items(),
             (QStringList{"Single Player Game", "COOP Game (Multiplayer)",
                          "Deathmatch Game (Multiplayer)"}));
    QCOMPARE(m_wizard->gametype->itemIndex(), 0);
    QCOMPARE(m_wizard->racegroup->title(), QString("Species:"));
    QCOMPARE(m_wizard->racegroup->items(), (QStringList{"Marine", "Alien", "Predator"}));
    QCOMPARE(m_wizard->racegroup->itemIndex(), 0);
    // These are the summary's values before any run has finished.
    QCOMPARE(doneTexts(), (QStringList{"YES", "LEVELNAME", "SINGLE PLAYER", "THE LEVEL"}));
    QCOMPARE(state(), GameTypePage);

    const QStringList instructions = {
        "Choose a game type below and click next",
        "SINGLE PLAYER SELECTED:\n\nChoose Species Below:", "Choose a LEVEL from the list below",
        "DONE - Check The Statistics"};
    for (int i = 0; i < Pages.size(); ++i) {
        const auto* page = m_wizard->findChild<QWidget*>(Pages[i]);
        const auto* memo = page->findChild<QPlainTextEdit*>();
        QVERIFY(memo);
        QCOMPARE(memo->toPlainText(), instructions[i]);
        QVERIFY(memo->isReadOnly());
        // The memo's group box is disabled, so its text is painted with the Disabled colour group.
        // That is why the Disabled text colour is the one compared here.
        QVERIFY(!qobject_cast<QGroupBox*>(memo->parentWidget())->isEnabled());
        // Disabled, but drawn in the page's colours.
        QCOMPARE(memo->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::yellow));
        QVERIFY(memo->font().bold());
    }
    QCOMPARE(qobject_cast<QGroupBox*>(m_wizard->levlist->parentWidget())->title(),
             QString("Level"));
    QCOMPARE(qobject_cast<QGroupBox*>(m_wizard->levlist->parentWidget())->geometry(),
             QRect(56, 64, 209, 129));
    QCOMPARE(qobject_cast<QGroupBox*>(m_wizard->copystat->parentWidget())->title(),
             QString("Stats:"));
    QCOMPARE(qobject_cast<QGroupBox*>(m_wizard->copystat->parentWidget())->geometry(),
             QRect(4, 64, 279, 89));
}

// Every value of the summary ends inside its frame, after its caption, also at its longest.
void TestWizard::summaryFitsOnItsPage() {
    open();
    const auto* stats = qobject_cast<QGroupBox*>(m_wizard->copystat->parentWidget());
    // A value fits when its right edge stays inside the frame's contents and its left edge starts
    // past its caption's right edge.
    const auto fits = [&](const QLabel* value, const char* caption) {
        const auto* captionLabel = m_wizard->findChild<QLabel*>(caption);
        QVERIFY2(value->geometry().right() <= stats->contentsRect().right(),
                 qPrintable(QString("%1 ends at %2, the frame inside at %3")
                                .arg(value->text())
                                .arg(value->geometry().right())
                                .arg(stats->contentsRect().right())));
        QVERIFY2(value->x() > captionLabel->geometry().right(), qPrintable(value->text()));
    };
    // Every game type the summary can show is tried, together with the copy-failure text, which is
    // the longest copy result.
    for (const char* gameType :
         {"SINGLE PLAYER (Alien)", "SINGLE PLAYER (Pred)", "SINGLE PLAYER (Mar)", "Cooperative"}) {
        m_wizard->setDoneTexts("NO COULDNT COPY!!!", "LEVELNAME", gameType, "Coop Jockey");
        fits(m_wizard->copystat, "copiedCaption");
        fits(m_wizard->gameT, "gameTypeCaption");
    }
    // Every catalogue level name is tried on the summary. lev2run's right edge must also stay
    // within the done page's width.
    for (const LevelCatalogue::Level& level : LevelCatalogue::levels()) {
        m_wizard->setDoneTexts("YES", std::string(level.displayName), "Deathmatch",
                               "Derelict - Marine Mis 1");
        fits(m_wizard->levname, "levelCaption");
        QVERIFY(m_wizard->lev2run->mapTo(m_wizard->donepage, QPoint(m_wizard->lev2run->width(), 0))
                    .x() <= m_wizard->donepage->width());
    }
}

void TestWizard::pressedPictures_data() {
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("shownWhileHeld");
    // Only the left button raises a pressed picture. Right and middle presses must leave it behind
    // the artwork.
    QTest::newRow("Next, left") << "nextun"
                                << "nextpressed" << Qt::LeftButton << true;
    QTest::newRow("Next, right") << "nextun"
                                 << "nextpressed" << Qt::RightButton << false;
    QTest::newRow("Back, left") << "prevun"
                                << "prevpressed" << Qt::LeftButton << true;
    QTest::newRow("Back, middle") << "prevun"
                                  << "prevpressed" << Qt::MiddleButton << false;
    QTest::newRow("Cancel, left") << "cancelunpressed"
                                  << "cancelpressed" << Qt::LeftButton << true;
    QTest::newRow("Cancel, right") << "cancelunpressed"
                                   << "cancelpressed" << Qt::RightButton << false;
}

// Pressed and released off the button, so that no click acts.
void TestWizard::pressedPictures() {
    QFETCH(QString, up);
    QFETCH(QString, pressed);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, shownWhileHeld);

    open();
    m_wizard->gametype->setItemIndex(1);
    click(m_wizard->nextun); // Back is shown from the level page on
    const auto* upImage = m_wizard->findChild<PictureBox*>(up);
    const auto* pressedImage = m_wizard->findChild<PictureBox*>(pressed);
    // Before the press, the pressed picture lies under the artwork and cannot be seen.
    QVERIFY(!inFrontOf(pressedImage, m_wizard->Image1));

    QTest::mousePress(m_wizard->windowHandle(), button, {}, centreOf(upImage));
    QCOMPARE(inFrontOf(pressedImage, upImage), shownWhileHeld);
    QCOMPARE(inFrontOf(pressedImage, m_wizard->Image1), shownWhileHeld);
    // The release lands at (100, 100), away from the button, so the press never becomes a click
    // and the page stays as it was.
    QTest::mouseRelease(m_wizard->windowHandle(), button, {}, QPoint(100, 100));
    QVERIFY(!inFrontOf(pressedImage, m_wizard->Image1));
    QCOMPARE(state(), MultiLevelPage);
    // The pressed picture lets mouse events through, so presses reach the up picture beneath it
    // even while it is raised.
    QVERIFY(pressedImage->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The up image keeps the mouse from press to release, even when the click hides it.
void TestWizard::releaseLowersThePictureThatFinishHid() {
    open();
    // Deathmatch skips the species page, so the second Next, sent as a separate press and release,
    // is the finish.
    m_wizard->gametype->setItemIndex(2);
    click(m_wizard->nextun);
    QTest::mousePress(m_wizard->windowHandle(), Qt::LeftButton, {}, centreOf(m_wizard->nextun));
    QTest::mouseRelease(m_wizard->windowHandle(), Qt::LeftButton, {}, centreOf(m_wizard->nextun));
    // The copy ran exactly once, and it ran while Next's pressed picture was still raised.
    QCOMPARE(m_pressedDuringCopy, QList<bool>{true});
    QCOMPARE(state(), MultiDone);
    // On the done page, Next is hidden after the release, and the pressed picture has still gone
    // back under the artwork.
    QVERIFY(!inFrontOf(m_wizard->nextpressed, m_wizard->Image1));
}

void TestWizard::doubleClicks_data() {
    QTest::addColumn<int>("gameType");
    QTest::addColumn<int>("species");
    // nextsFirst is the number of single clicks before the double click. playMode is the
    // RadioGroup1 index expected afterwards.
    QTest::addColumn<int>("nextsFirst");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<int>("playMode");

    // Each press of a double click acts as a click. On the first page that means two steps
    // forward, with Predator already chosen, which gives play mode 2.
    QTest::newRow("Next on the game-type page skips the species page")
        << 0 << 2 << 0 << "nextun" << SingleLevelPage << QStringList{} << 2;
    QTest::newRow("Next on the species page finishes with the first level")
        << 0 << 1 << 1 << "nextun" << SingleDone
        << QStringList{"ALIEN '" + firstLevel(0) + "' on levpage"} << 0;
    // The first press finishes and hides Next, so the second press does nothing and only one copy
    // is recorded.
    QTest::newRow("Next on the multiplayer level page finishes once")
        << 1 << 0 << 1 << "nextun" << MultiDone
        << QStringList{"COOP '" + firstLevel(3) + "' on levpage"} << 3;
    // Two steps back from the level page pass the species page. The main window keeps the Marine
    // mode, 1, that the species step set.
    QTest::newRow("Back on the single-player level page goes to the game type")
        << 0 << 0 << 2 << "prevun" << GameTypePage << QStringList{} << 1;
    // Back is hidden on the first page, so the second press does nothing. Deathmatch, 4, was set
    // when the game-type step passed.
    QTest::newRow("Back on the multiplayer level page goes back once")
        << 2 << 0 << 1 << "prevun" << GameTypePage << QStringList{} << 4;
}

void TestWizard::doubleClicks() {
    QFETCH(int, gameType);
    QFETCH(int, species);
    QFETCH(int, nextsFirst);
    QFETCH(QString, button);
    QFETCH(QString, state);
    QFETCH(QStringList, copies);
    QFETCH(int, playMode);

    open();
    m_wizard->gametype->setItemIndex(gameType);
    m_wizard->racegroup->setItemIndex(species);
    // Single clicks bring the wizard to the page under test before the double click.
    for (int i = 0; i < nextsFirst; ++i)
        click(m_wizard->nextun);

    doubleClick(m_wizard->findChild<PictureBox*>(button));
    QCOMPARE(this->state(), state);
    QCOMPARE(m_copies, copies);
    QCOMPARE(m_main->RadioGroup1->itemIndex(), playMode);
    // Neither pressed picture may be left raised after the double click.
    QVERIFY(!inFrontOf(m_wizard->nextpressed, m_wizard->Image1));
    QVERIFY(!inFrontOf(m_wizard->prevpressed, m_wizard->Image1));
}

void TestWizard::leaving_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer"); // to "Exit Wizard?", -1 when no question comes
    QTest::addColumn<bool>("closes");
    // Only Cancel asks "Exit Wizard?". The close hot spot and the window system close without a
    // question, and Esc does nothing.
    QTest::newRow("Cancel, Yes") << "cancel" << int(BoxButton::Yes) << true;
    QTest::newRow("Cancel, No") << "cancel" << int(BoxButton::No) << false;
    QTest::newRow("close hot spot") << "quitbut" << -1 << true;
    QTest::newRow("window system") << "close" << -1 << true;
    QTest::newRow("Esc") << "escape" << -1 << false;
}

void TestWizard::leaving() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);

    open();
    // The main window is moved first, so the test can check that its place survives being hidden
    // and shown again.
    m_main->move(40, 30);
    // One Next moves to the species page, so a case that does not close can check that the page
    // was kept.
    click(m_wizard->nextun);
    // The count is taken now, after opening, so only a search caused by leaving is counted.
    const int searches = m_stubs.searches;
    if (answer >= 0)
        m_messages->expect(BoxKind::Confirmation, "Exit Wizard?", BoxButton(answer));

    if (how == "cancel")
        click(m_wizard->cancelunpressed);
    else if (how == "quitbut")
        click(m_wizard->quitbut);
    else if (how == "close")
        m_wizard->close();
    else
        QTest::keyClick(m_wizard.get(), Qt::Key_Escape);

    QCOMPARE(m_wizard->isVisible(), !closes);
    QCOMPARE(m_main->isVisible(), closes);
    // Showing the main window runs its game directory search again, once.
    QCOMPARE(m_stubs.searches, searches + (closes ? 1 : 0));
    if (closes)
        QCOMPARE(m_main->pos(), QPoint(40, 30));
    else
        QCOMPARE(state(), SpeciesPage);
    if (answer >= 0) {
        // Exactly one box was shown, with the caption "Confirm".
        QCOMPARE(m_messages->shown().size(), std::size_t(1));
        QCOMPARE(m_messages->shown().front().caption, std::string("Confirm"));
    } else {
        QVERIFY(m_messages->shown().empty());
    }
}

void TestWizard::cancelAfterThePlayModeStep() {
    open();
    // Deathmatch and one Next pass the play-mode step, which already switches the main window.
    m_wizard->gametype->setItemIndex(2);
    click(m_wizard->nextun);
    m_messages->expect(BoxKind::Confirmation, "Exit Wizard?", BoxButton::Yes);
    click(m_wizard->cancelunpressed);

    // Cancelling keeps the main window on Deathmatch with its 37 levels listed, but no level is
    // copied.
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_main->RadioGroup1->itemIndex(), 4);
    QCOMPARE(m_main->levlist->count(), 37);
    QVERIFY(m_copies.isEmpty());
}

// Tab reaches NEXT, BACK and CANCEL in their row, a rim shows which has the focus, and Space or
// Enter presses it; a mouse press still presses without taking the focus.
void TestWizard::drivenByTheKeyboard() {
    open();
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
    QWindow* window = m_wizard->windowHandle();
    // Presses Tab up to 12 times, stopping once the button has the focus. It returns whether the
    // button was reached, so a missing stop fails the test instead of looping.
    const auto tabTo = [&](QWidget* button) {
        for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(window, Qt::Key_Tab);
        return QApplication::focusWidget() == button;
    };

    // A mouse press gives no focus to a picture button.
    QWidget* before = QApplication::focusWidget();
    QVERIFY(before != m_wizard->nextun);
    // The unfocused look is grabbed first, so the focused grab later can be told apart from it by
    // the rim.
    const QImage unfocused = m_wizard->nextun->grab().toImage();
    click(m_wizard->nextun);
    QCOMPARE(state(), SpeciesPage);
    // The focus was on the page that went away: it moves on, but not to the button.
    QVERIFY(QApplication::focusWidget() != m_wizard->nextun);
    click(m_wizard->prevun);
    QCOMPARE(state(), GameTypePage);

    // Page 1 has no BACK: Tab goes to NEXT, which shows its focus.
    QVERIFY(tabTo(m_wizard->nextun));
    QVERIFY(m_wizard->nextun->grab().toImage() != unfocused);
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(state(), SpeciesPage);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(state(), SingleLevelPage);
    QVERIFY(tabTo(m_wizard->prevun));
    // Keypad Enter arrives with the keypad modifier, and it presses the focused button just as
    // Return does.
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(state(), SpeciesPage);
    // Letters and held modifiers do not press it.
    QTest::keyClick(window, Qt::Key_N);
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(state(), SpeciesPage);

    QVERIFY(tabTo(m_wizard->cancelunpressed));
    // Space on Cancel asks the question. Answering No keeps the wizard on the page and makes no
    // copy.
    m_messages->expect(BoxKind::Confirmation, "Exit Wizard?", BoxButton::No);
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(m_messages->shown().size(), std::size_t(1));
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(state(), SpeciesPage);
    QVERIFY(m_copies.isEmpty());
}

namespace {

// What a control is called in a focus cycle: a radio item's caption, else its name for
// screen readers, else its object name.
QString focusName(const QWidget* widget) {
    // A null focus widget, meaning nothing has the focus, is named "none".
    if (widget == nullptr)
        return "none";
    if (const auto* item = qobject_cast<const QRadioButton*>(widget))
        return item->text();
    return widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
}

} // namespace

// Tab goes round the page on screen and the buttons shown, and nothing else: no control of a
// page beneath, and no stop that shows nothing.
void TestWizard::tabReachesOnlyThePageOnScreen_data() {
    // nexts and gameType pick the page. cycle lists the stops expected on one full round of Tab.
    QTest::addColumn<int>("nexts");
    QTest::addColumn<int>("gameType");
    QTest::addColumn<QStringList>("cycle");
    const QStringList tail = {"Cancel", "Minimise", "Close"};
    QTest::newRow("game type") << 0 << 0 << QStringList{"Single Player Game", "Next"} + tail;
    QTest::newRow("species") << 1 << 0 << QStringList{"Marine", "Back", "Next"} + tail;
    QTest::newRow("level") << 2 << 0 << QStringList{"Level", "Back", "Next"} + tail;
    // COOP with two Nexts reaches the done page, where Back and Next are hidden and only the three
    // buttons of the tail remain.
    QTest::newRow("summary") << 2 << 1 << tail;
}

void TestWizard::tabReachesOnlyThePageOnScreen() {
    QFETCH(int, nexts);
    QFETCH(int, gameType);
    QFETCH(QStringList, cycle);

    open();
    m_wizard->gametype->setItemIndex(gameType);
    for (int i = 0; i < nexts; ++i)
        click(m_wizard->nextun);
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
    // The round starts from Cancel, which every cycle contains.
    m_wizard->cancelunpressed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_wizard->cancelunpressed);

    // Round from Cancel and back to it, then told from the first stop after the buttons.
    QStringList visited;
    // The number of Tab presses equals the cycle's length, so a correct round ends back on Cancel.
    for (int tabs = 0; tabs < cycle.size(); ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName(QApplication::focusWidget());
    }
    // Both lists are rotated to start just after Cancel, so the comparison does not depend on
    // where the round began. For the game-type row, the cycle becomes Minimise, Close, Single
    // Player Game, Next, Cancel. If Cancel was never visited, indexOf gives -1 and the list stays
    // unrotated.
    const qsizetype start = visited.indexOf("Cancel") + 1;
    visited = visited.mid(start) + visited.mid(0, start);
    QCOMPARE(visited,
             cycle.mid(cycle.indexOf("Cancel") + 1) + cycle.mid(0, cycle.indexOf("Cancel") + 1));
}

// The species page's choice cannot be changed from the game-type page: the keys that would
// move it never reach it, and Next shows the default species still chosen.
void TestWizard::keysOnAHiddenPageChangeNothing() {
    open();
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
    QWindow* window = m_wizard->windowHandle();
    // The focus starts on the first game-type button.
    m_wizard->gametype->button(0)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_wizard->gametype->button(0));
    // Down at every stop on the way to Next but the game type, which stays single player.
    for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != m_wizard->nextun; ++tabs) {
        QTest::keyClick(window, Qt::Key_Tab);
        if (QApplication::focusWidget()->parentWidget() != m_wizard->gametype)
            QTest::keyClick(window, Qt::Key_Down);
    }
    QCOMPARE(QApplication::focusWidget(), m_wizard->nextun);
    // Space on Next goes to the species page, where the first species must still be the chosen
    // one.
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(state(), SpeciesPage);
    QVERIFY(m_wizard->racegroup->button(0)->isChecked());
    QCOMPARE(m_wizard->racegroup->itemIndex(), 0);
}

// Every window on screen goes to the task bar; the main window stays hidden throughout.
void TestWizard::minimiseAndRestore() {
    open();
    m_wizard->gametype->setItemIndex(1);
    // COOP and one Next leave the wizard on the multiplayer level page, which must still show
    // after the restore.
    click(m_wizard->nextun);
    click(m_wizard->minbut);
    QVERIFY(m_wizard->isMinimized());
    QVERIFY(!m_main->isVisible());
    // Only the wizard is minimised. The hidden main window is not minimised with it.
    QVERIFY(!m_main->isMinimized());

    m_wizard->showNormal();
    QVERIFY(!m_wizard->isMinimized());
    QVERIFY(m_wizard->isVisible());
    QVERIFY(!m_main->isVisible());
    QCOMPARE(state(), MultiLevelPage);
}

void TestWizard::secondOpeningAfterAFinishedRun() {
    open();
    m_wizard->gametype->setItemIndex(0);
    // Predator, then two Nexts to the level page and row 4, finishes with the summary below.
    m_wizard->racegroup->setItemIndex(2);
    click(m_wizard->nextun);
    click(m_wizard->nextun);
    m_wizard->levlist->setCurrentRow(4);
    click(m_wizard->nextun);
    QCOMPARE(state(), SingleDone);
    const QStringList done = doneTexts();
    QCOMPARE(done, (QStringList{"YES", "Earthbound - A5", "SINGLE PLAYER (Pred)",
                                "Waterfall - Pred Mis 1"}));
    // The close hot spot shows the main window again without asking a question.
    click(m_wizard->quitbut);
    QVERIFY(m_main->isVisible());

    // Reopening the wizard returns it to the first page but keeps both choices, the summary and
    // the list's selected row.
    m_main->Wizard1->trigger();
    QVERIFY(!m_main->isVisible());
    QCOMPARE(state(), GameTypePage);
    QCOMPARE(m_wizard->gametype->itemIndex(), 0);
    QCOMPARE(m_wizard->racegroup->itemIndex(), 2);
    QCOMPARE(doneTexts(), done);
    QCOMPARE(selectedRowOf(m_wizard->levlist), 4);

    // A second run as a marine: the suffix is replaced, not added.
    m_wizard->racegroup->setItemIndex(0);
    // Three Nexts go from the first page through species and level to the finish, with row 4 still
    // selected.
    click(m_wizard->nextun);
    click(m_wizard->nextun);
    click(m_wizard->nextun);
    QCOMPARE(m_wizard->gameT->text(), QString("SINGLE PLAYER (Mar)"));
}

// The main window keeps its list and selection until the finish selects the wizard's choice.
void TestWizard::playModeTheMainWindowAlreadyShows() {
    open();
    // The main window is on Deathmatch at row 7 before the wizard reaches its level page.
    m_main->RadioGroup1->setItemIndex(4);
    m_main->levlist->setCurrentRow(7);
    m_wizard->gametype->setItemIndex(2);
    click(m_wizard->nextun);
    // Reaching the level page leaves the main window's row alone, while the wizard's own list
    // shows the same items starting at row 0.
    QCOMPARE(selectedRowOf(m_main->levlist), 7);
    QCOMPARE(itemsOf(m_wizard->levlist), itemsOf(m_main->levlist));
    QCOMPARE(selectedRowOf(m_wizard->levlist), 0);

    m_wizard->levlist->setCurrentRow(36);
    click(m_wizard->nextun);
    // The finish selects the wizard's row 36 in the main window and copies that level.
    QCOMPARE(selectedRowOf(m_main->levlist), 36);
    QCOMPARE(m_copies, QStringList{"DEATHMATCH 'Hive - COOP' on levpage"});
}

// A marine run to the end: the slot file gets the level, its backup is made and listed.
void TestWizard::wholeRunThroughRealFiles() {
    // The temporary folder holds the derelict slot file and the escape level. LevelDir points the
    // copy at it, and m_realCopy lets the standard copy run.
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    put(levels.filePath("derelict.rif"), "the game's derelict");
    put(levels.filePath("escape.rif"), "escape");
    LevelDir = levels.path().toStdString();
    m_realCopy = true;
    open();
    // The main window lists the folder's backups, of which there are none yet.
    m_main->showBackupsOf(LevelDir);
    QStringList frontDuringBoxes;
    // The front page is noted as each box shows. Both boxes must come while the level page is
    // still in front, before the summary appears.
    m_messages->onShow = [&](const MessageBox&) { frontDuringBoxes << frontPage(*m_wizard); };

    m_wizard->gametype->setItemIndex(0);
    m_wizard->racegroup->setItemIndex(0);
    click(m_wizard->nextun);
    click(m_wizard->nextun);
    const QList<QListWidgetItem*> escape =
        m_wizard->levlist->findItems("Escape - A2", Qt::MatchExactly);
    QCOMPARE(escape.size(), 1);
    m_wizard->levlist->setCurrentItem(escape.front());
    // The two boxes are expected in this order: the backup notice, then the done notice.
    m_messages->expect(BoxKind::Plain, "BACKING UP DERELICT");
    m_messages->expect(BoxKind::Plain, "DONE!");
    click(m_wizard->nextun);

    // The slot file now holds the escape level's bytes, and the backup holds its previous content.
    QCOMPARE(contentOf(levels.filePath("derelict.rif")), QByteArray("escape"));
    QCOMPARE(contentOf(levels.filePath("derelict.bak")), QByteArray("the game's derelict"));
    QCOMPARE(itemsOf(m_main->baklist), QStringList{"derelict.bak"});
    QCOMPARE(frontDuringBoxes, (QStringList{"levpage", "levpage"}));
    QCOMPARE(state(), SingleDone);
    QCOMPARE(doneTexts(),
             (QStringList{"YES", "Escape - A2", "SINGLE PLAYER (Mar)", "Derelict - Marine Mis 1"}));

    click(m_wizard->quitbut);
    QVERIFY(m_main->isVisible());
    // Back in the main window, Marine (1) is the mode and Escape - A2 is the current level.
    QCOMPARE(m_main->RadioGroup1->itemIndex(), 1);
    QCOMPARE(m_main->levlist->currentItem()->text(), QString("Escape - A2"));
}

void TestWizard::failedCopy() {
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    put(levels.filePath("jockey.rif"), "the game's jockey");
    put(levels.filePath("jockey.bak"), "older backup");
    LevelDir = levels.path().toStdString();
    m_realCopy = true;
    // CopySucceeded starts true, so the summary's NO must come from this run's copy.
    CopySucceeded = true;
    open();
    // Deathmatch with one Next leaves the first deathmatch level selected, and its file is not in
    // the folder.
    m_wizard->gametype->setItemIndex(2);
    click(m_wizard->nextun);
    // The level file is not in the folder.
    m_messages->expect(BoxKind::Error, "Couldnt Copy File!!");
    click(m_wizard->nextun);

    QCOMPARE(state(), MultiDone);
    QCOMPARE(doneTexts(),
             (QStringList{"NO COULDNT COPY!!!", firstLevel(4), "Deathmatch", "Deathmatch Jockey"}));
    // The slot file keeps its content when the copy fails.
    QCOMPARE(contentOf(levels.filePath("jockey.rif")), QByteArray("the game's jockey"));
}

// The copy's error report ends the finish: the level page stays, and Next finishes again.
void TestWizard::levelFolderThatCannotBeEntered() {
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    put(levels.filePath("jockeycoop.rif"), "the game's jockey");
    put(levels.filePath("derelict.rif"), "derelict");
    // The level folder points at a path that does not exist. Trying to enter it first captures the
    // exact message the error report must show.
    const std::string gone = levels.filePath("gone").toStdString();
    LevelDir = gone;
    std::string reason;
    try {
        platform::changeDirectory(gone);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    QVERIFY(!reason.empty());
    m_realCopy = true;
    open();
    m_wizard->gametype->setItemIndex(1);
    click(m_wizard->nextun);
    m_wizard->levlist->setCurrentRow(0);

    m_messages->expect(BoxKind::ErrorReport, reason + ".");
    click(m_wizard->nextun);
    // The report stops the finish. The level page stays in front with Back and Next shown, while
    // the caption and step number have already moved on.
    QCOMPARE(state(), "levpage 2 'FINSHED' back+ next+");
    QCOMPARE(doneTexts(), (QStringList{"YES", "LEVELNAME", "SINGLE PLAYER", "THE LEVEL"}));
    // The main window's level was selected before the copy failed.
    QCOMPARE(selectedRowOf(m_main->levlist), 0);
    QVERIFY(!inFrontOf(m_wizard->nextpressed, m_wizard->Image1));

    // With LevelDir pointing at the real folder, Next finishes again, and the first COOP level's
    // content goes into the jockeycoop slot.
    LevelDir = levels.path().toStdString();
    m_messages->expect(BoxKind::Plain, "BACKING UP JOCKEYCOOP");
    m_messages->expect(BoxKind::Plain, "DONE!");
    click(m_wizard->nextun);
    QCOMPARE(state(), MultiDone);
    QCOMPARE(contentOf(levels.filePath("jockeycoop.rif")), QByteArray("derelict"));
    QCOMPARE(doneTexts(), (QStringList{"YES", "Derelict - M1", "Cooperative", "Coop Jockey"}));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Tests hide and close windows, so the application must not quit when the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    TestWizard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wizard.moc"
