// The splash screen's growth per tick and its one switch to the main window.

#include "ShellStubs.h"
#include "ShellTestMain.h"
#include "WindowReference.h"

#include "core/Globals.h"
#include "shell/Startup.h"
#include "shell/Tmainform.h"
#include "shell/Tsplash.h"
#include "widgets/PictureBox.h"

#include <QTest>
#include <QTimer>

using namespace torvex;
using torvex::test::ShellStubs;

namespace {

class PaintCounter : public QObject {
public:
    PaintCounter(QWidget& widget, int& paints) : m_paints(paints) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int& m_paints;
};

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void creation();
    void ticks_data();
    void ticks();
    void closingItEndsTheProgram();
    void workWaitsForTheFirstDrawing();

private:
    Tsplash::Services showingTheForm() {
        return Tsplash::Services{[this] { m_form->show(); }};
    }

    ShellStubs m_stubs;
    std::unique_ptr<Tmainform> m_form;
};

void TestSplash::init() {
    resetGlobals();
    m_stubs = ShellStubs();
    m_form = std::make_unique<Tmainform>(m_stubs.services());
}

void TestSplash::cleanup() {
    m_form.reset();
}

void TestSplash::creation() {
    GameDir = "C:\\Games\\AvP\\";
    LevelDir = "C:\\Games\\AvP\\AvP_Rifs";
    SplashTicks = 7;

    // An odd screen width gives a truncated half.
    Tsplash splashWindow(showingTheForm(), QSize(1023, 767));

    QCOMPARE(splashWindow.geometry(), QRect(511, 383, 5, 2));
    QCOMPARE(SplashTicks, 0);
    QCOMPARE(GameDir, std::string());
    QCOMPARE(LevelDir, std::string());
    // Nothing ticks until the windows are built and the splash runs.
    QVERIFY(!splashWindow.Timer1->isActive());
    QCOMPARE(splashWindow.Timer1->interval(), 80);
    QVERIFY(splashWindow.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splashWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!splashWindow.isVisible());
}

void TestSplash::ticks_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("switched");
    // Screen 1023 x 768: the splash starts at (511, 384), 5 x 2.
    QTest::newRow("tick 1") << 1 << QRect(501, 379, 25, 12) << false;
    QTest::newRow("tick 24: 485 wide") << 24 << QRect(271, 264, 485, 242) << false;
    QTest::newRow("tick 25: past 500, stops at 505") << 25 << QRect(261, 259, 505, 252) << false;
    QTest::newRow("tick 26: holds") << 26 << QRect(261, 259, 505, 252) << false;
    QTest::newRow("tick 44: still holds") << 44 << QRect(261, 259, 505, 252) << false;
    QTest::newRow("tick 45: the switch") << 45 << QRect(261, 259, 505, 252) << true;
}

void TestSplash::ticks() {
    QFETCH(int, ticks);
    QFETCH(QRect, geometry);
    QFETCH(bool, switched);

    Tsplash splashWindow(showingTheForm(), QSize(1023, 768));
    splashWindow.run();
    splashWindow.Timer1->stop(); // the test delivers the ticks itself
    QVERIFY(QTest::qWaitForWindowExposed(&splashWindow));
    splashWindow.Timer1->start();

    for (int i = 0; i < ticks; ++i)
        splashWindow.Timer1Timer();

    QCOMPARE(SplashTicks, ticks);
    QCOMPARE(splashWindow.geometry(), geometry);
    QCOMPARE(splashWindow.isVisible(), !switched);
    QCOMPARE(splashWindow.Timer1->isActive(), !switched);
    QCOMPARE(m_form->isVisible(), switched);
    // The main window's showing handler ran exactly once, on the switch.
    QCOMPARE(m_stubs.searches, switched ? 1 : 0);
    // Its drawing surface goes on the switch; the window object and its state stay.
    QCOMPARE(splashWindow.testAttribute(Qt::WA_WState_Created), !switched);
    // The splash picture is still there to be asked for, before and after the switch.
    QCOMPARE(splashWindow.Image1->picture().size(), QSize(512, 384));
}

// Closing the program's first window from the system asks the program to quit, hidden or not.
void TestSplash::closingItEndsTheProgram() {
    test::EndingRecorder endings;
    Tsplash splashWindow(showingTheForm(), QSize(1023, 768));
    splashWindow.show();
    QVERIFY(splashWindow.close());
    QCOMPARE(endings.quitRequests, 1);
    QCOMPARE(endings.immediateEnds, 0);
}

TORVEX_SHELL_TEST_MAIN(TestSplash)

// What the main window needs and the splash does not is made ready once the splash has been
// drawn, and once only.
void TestSplash::workWaitsForTheFirstDrawing() {
    Tsplash splashWindow(showingTheForm(), QSize(1024, 768));
    splashWindow.Timer1->stop();
    const test::WindowReference splashRef(splash, &splashWindow);
    int paints = 0;
    PaintCounter counter(*splashWindow.Image1, paints);
    int runs = 0;
    int paintsBeforeRun = -1;
    afterSplashDrawn([&] {
        ++runs;
        paintsBeforeRun = paints;
    });

    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    splashWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splashWindow));
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsBeforeRun >= 1);
    splashWindow.Image1->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

#include "tst_splash.moc"
