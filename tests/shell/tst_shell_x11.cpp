// The main window under a real X server: its elliptic shape takes the corners away from the
// window, and a left drag on the background moves it while a right drag does not.

#include "ScriptedMessages.h"
#include "ShellStubs.h"

#include "core/Globals.h"
#include "platform/files.h"
#include "shell/Tmainform.h"
#include "shell/TorvexApplication.h"

#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace torvex;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString("failed: %1 %2").arg(program, arguments.join(' '));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Counts the mouse presses and releases that reach one window or its controls.
class MouseCounter : public QObject {
public:
    explicit MouseCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~MouseCounter() override { qApp->removeEventFilter(this); }
    MouseCounter(const MouseCounter&) = delete;
    MouseCounter& operator=(const MouseCounter&) = delete;

    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window) {
            // The second of two quick presses arrives as a double click.
            if (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick)
                ++presses;
            else if (event->type() == QEvent::MouseButtonRelease)
                ++releases;
        }
        return false;
    }

private:
    QWidget* m_window;
};

constexpr QPoint WindowAt(100, 100);
constexpr QPoint OnBackground(60, 196); // inside the ellipse, on no control

} // namespace

class TestMainformX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cornersAreNotPartOfTheWindow_data();
    void cornersAreNotPartOfTheWindow();
    void leftDragMovesTheWindow();
    void rightDragDoesNothing();

private:
    void xdotool(const QStringList& arguments) { QCOMPARE(run("xdotool", arguments), QString()); }
    QPoint screenPoint(QPoint inWindow) const { return WindowAt + inWindow; }

    ShellStubs m_stubs;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<Tmainform> m_form;
    std::string m_startDirectory;
};

void TestMainformX11::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (run under xvfb-run)");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestMainformX11::init() {
    resetGlobals();
    m_startDirectory = platform::currentDirectory();
    m_stubs = ShellStubs();
    m_messages = std::make_unique<ScriptedMessages>();
    m_form = std::make_unique<Tmainform>(m_stubs.services());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->move(WindowAt);
    // The X server's own idea of the place, before any pointer is moved there.
    QTRY_VERIFY(run("xwininfo", {"-id", QString::number(m_form->winId())})
                    .contains("Absolute upper-left X:  100\n"));
}

void TestMainformX11::cleanup() {
    m_form.reset();
    m_messages.reset();
    platform::changeDirectory(m_startDirectory);
}

void TestMainformX11::cornersAreNotPartOfTheWindow_data() {
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("top left") << QPoint(4, 4);
    QTest::newRow("top right") << QPoint(671, 4);
    QTest::newRow("bottom left") << QPoint(4, 388);
    QTest::newRow("bottom right") << QPoint(671, 388);
}

void TestMainformX11::cornersAreNotPartOfTheWindow() {
    QFETCH(QPoint, corner);

    const QString shape = run("xwininfo", {"-shape", "-id", QString::number(m_form->winId())});
    QVERIFY2(!shape.contains("No window shape defined"), qPrintable(shape));

    MouseCounter mouse(m_form.get());
    const QPoint outside = screenPoint(corner);
    const QPoint inside = screenPoint(OnBackground);
    xdotool(
        {"mousemove", QString::number(outside.x()), QString::number(outside.y()), "click", "1"});
    // A click inside follows; once it has arrived, the corner's click would have too.
    xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"});
    QTRY_COMPARE(mouse.releases, 1);
    QCOMPARE(mouse.presses, 1);
    // A click on the background changes nothing.
    QCOMPARE(m_form->pos(), WindowAt);
    QVERIFY(m_stubs.popups.empty());
}

void TestMainformX11::leftDragMovesTheWindow() {
    const QPoint start = screenPoint(OnBackground);
    xdotool({"mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "1",
             "mousemove", QString::number(start.x() + 20), QString::number(start.y() + 10),
             "mousemove", QString::number(start.x() + 50), QString::number(start.y() + 30),
             "mouseup", "1"});
    QTRY_COMPARE(m_form->pos(), WindowAt + QPoint(50, 30));
    QVERIFY(run("xwininfo", {"-id", QString::number(m_form->winId())})
                .contains("Absolute upper-left X:  150\n"));
}

void TestMainformX11::rightDragDoesNothing() {
    MouseCounter mouse(m_form.get());
    const QPoint start = screenPoint(OnBackground);
    xdotool({"mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "3",
             "mousemove", QString::number(start.x() + 50), QString::number(start.y() + 30),
             "mouseup", "3"});
    QTRY_COMPARE(mouse.releases, 1);
    QCOMPARE(m_form->pos(), WindowAt);
    QVERIFY(m_stubs.popups.empty());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

int main(int argc, char** argv) {
    TorvexApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestMainformX11 tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_shell_x11.moc"
