// A real double click, as the X server delivers it, on the wizard's Next button on the species
// page: the first press moves to the level page, the second finishes at once with the first
// level of the list, copied through real files.

#include "EventCounter.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "TestFiles.h"
#include "WidgetProbes.h"
#include "WindowReference.h"

#include "core/Globals.h"
#include "platform/files.h"
#include "shell/MainformForWizard.h"
#include "shell/Tmainform.h"
#include "widgets/PictureBox.h"
#include "widgets/RadioGroup.h"
#include "wizard/Twizard.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace torvex;
using torvex::test::contentOf;
using torvex::test::put;
using torvex::test::run;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

namespace {

// Drives the real wizard window with X input. The wizard is opened from the main window's Wizard1
// action and parked at WizardAt. Its buttons are then clicked with xdotool at screen points worked
// out from that origin. The level folder is a temporary directory holding two .rif files. The
// copyLevel service is wrapped to count calls while still doing the standard copy, so the test can
// check both how many copies a double click caused and what ended up on disk.
constexpr QPoint WizardAt(150, 120);

} // namespace

// Input goes through the X server, not through synthesized Qt events, so an X display, the xcb
// platform and the xwininfo and xdotool programs are all needed.
class TestWizardX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void doubleClickOnTheSpeciesPageFinishesWithTheFirstLevel();
};

void TestWizardX11::initTestCase() {
    // Fails at once, instead of timing out later in the clicks, when no display is set or Qt
    // picked another platform plugin; xdotool can only reach windows on an X server.
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (run under xvfb-run)");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestWizardX11::doubleClickOnTheSpeciesPageFinishesWithTheFirstLevel() {
    // Globals such as LevelDir are shared by the whole program, so they are reset here. The
    // working directory is saved and restored at the end in case the level copy changes it.
    resetGlobals();
    const std::string startDirectory = platform::currentDirectory();
    QTemporaryDir levels;
    QVERIFY(levels.isValid());
    // derelict.rif is the file the copy overwrites; temple.rif supplies 'Temple - A1', the first
    // marine level, as the checks below show.
    put(levels.filePath("derelict.rif"), "the game's derelict");
    put(levels.filePath("temple.rif"), "temple");
    LevelDir = levels.path().toStdString();

    ScriptedMessages messages;
    ShellStubs stubs;
    int copies = 0;
    Tmainform::Services services = stubs.services();
    // Counts each call but still does the standard copy, so the files really change; the count
    // shows that the double click finished only once.
    services.copyLevel = [&copies](levels::SwapView& view) {
        ++copies;
        return Tmainform::Services::standard().copyLevel(view);
    };
    auto main = std::make_unique<Tmainform>(services);
    auto window =
        std::make_unique<Twizard>(Twizard::Services{std::make_unique<MainformForWizard>(*main)});
    const test::WindowReference mainRef(mainform, main.get());
    const test::WindowReference wizardRef(wizard, window.get());
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    main->Wizard1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Moving a window is asynchronous under X, so the test polls xwininfo until the server reports
    // the new position; only then does WizardAt plus a widget's geometry give screen pixels.
    window->move(WizardAt);
    QTRY_VERIFY(run("xwininfo", {"-id", QString::number(window->winId())})
                    .contains("Absolute upper-left X:  150\n"));
    // Item 0 of each group: single player and the first species, which the flow maps to the marine
    // mode and 'Temple - A1'.
    window->gametype->setItemIndex(0);
    window->racegroup->setItemIndex(0);

    const QPoint next = WizardAt + window->nextun->geometry().center();
    const QString x = QString::number(next.x());
    const QString y = QString::number(next.y());
    // A single click moves the pointer onto Next and presses it, taking the wizard from the
    // game-type page to the species page (step 2); any output from xdotool counts as failure.
    QCOMPARE(run("xdotool", {"mousemove", x, y, "click", "1"}), QString());
    QTRY_COMPARE(window->state().WizardStep, 2);
    QCOMPARE(window->steptext->text(), QString("Step 2 Choose Species"));
    // Far enough apart that the double click is not taken as the third press of three.
    QTest::qWait(2 * QApplication::doubleClickInterval());

    // The copy reports progress through two plain message boxes, expected in this order; the test
    // later waits until both are answered.
    messages.expect(BoxKind::Plain, "BACKING UP DERELICT");
    messages.expect(BoxKind::Plain, "DONE!");
    // Counts releases from this point on, so the last checks wait until both clicks of the double
    // click have been delivered.
    const test::EventCounter releases(QEvent::MouseButtonRelease);
    // Two clicks 60 ms apart at the pointer's current spot, still over Next, fall within the
    // double-click interval. The first goes to the level page and the second finishes.
    QCOMPARE(run("xdotool", {"click", "--repeat", "2", "--delay", "60", "1"}), QString());
    QTRY_COMPARE(window->state().WizardStep, 4);
    QTRY_VERIFY(messages.allAnswered());
    // Both clicks have arrived before the copies are counted.
    QTRY_COMPARE(releases.count(), 2);

    // Exactly one copy means the double-click event did not run the finish a second time.
    QCOMPARE(copies, 1);
    QCOMPARE(main->RadioGroup1->itemIndex(), 1);
    QCOMPARE(main->levlist->currentRow(), 0);
    QCOMPARE(window->levname->text(), QString("Temple - A1"));
    QCOMPARE(window->copystat->text(), QString("YES"));
    QVERIFY(!window->nextun->isVisible());
    QCOMPARE(contentOf(levels.filePath("derelict.rif")), QByteArray("temple"));
    QCOMPARE(contentOf(levels.filePath("derelict.bak")), QByteArray("the game's derelict"));
    // The pressed picture went back behind the background with the last release.
    const QObjectList& children = window->children();
    QVERIFY(children.indexOf(window->nextpressed) < children.indexOf(window->Image1));

    // The wizard goes first because its services wrap a reference to the main window.
    window.reset();
    main.reset();
    platform::changeDirectory(startDirectory);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Closing the wizard or the main window must not end the application while the test is still
    // running.
    QApplication::setQuitOnLastWindowClosed(false);
    TestWizardX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wizard_x11.moc"
