// The main window under a real X server: its elliptic shape takes the corners away from the
// window, a left drag on the background moves it while a right drag does not, the menu key
// opens one menu, and the names the task bar and window switchers read are the program's.

#include "EventCounter.h"
#include "ModalAction.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "WidgetProbes.h"

#include "core/Globals.h"
#include "platform/files.h"
#include "shell/QtMessagePresenter.h"
#include "shell/Tmainform.h"
#include "shell/TorvexApplication.h"
#include "shell/Tsplash.h"

#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace torvex;
using torvex::test::run;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

namespace {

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
    void menuKeyOpensTheMainMenuOnly();
    void namesTheSystemShows();
    void contextMenuOpensAtThePointer();
    void boxesAreCentredOverTheMainWindow();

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

// The X server's menu key also asks the focused list for its context menu; only the main
// menu opens.
void TestMainformX11::menuKeyOpensTheMainMenuOnly() {
    m_form->baklist->addItem("temple.bak");
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->baklist->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_form->baklist);
    const test::EventCounter menuKeyReleases(QEvent::KeyRelease, [](QEvent* event) {
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu;
    });
    xdotool({"key", "--window", QString::number(m_form->winId()), "Menu"});
    QTRY_COMPARE(m_stubs.popups.size(), std::size_t(1));
    // A second menu would come from the key's press, which its release follows.
    QTRY_COMPARE(menuKeyReleases.count(), 1);
    QCOMPARE(m_stubs.popups.size(), std::size_t(1));
    QCOMPARE(m_stubs.popups.front().first, QString("MainPopup"));
    QCOMPARE(m_stubs.popups.front().second, WindowAt + QPoint(320, 50));
}

namespace {

QString windowProperty(WId window, const char* name) {
    return run("xprop", {"-id", QString::number(window), name}).trimmed();
}

bool windowManagerRuns() {
    return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
}

// Where the X server has a window, whatever the program thinks.
QRect onScreen(WId window) {
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    const auto field = [&](const QString& name) {
        const qsizetype at = info.indexOf(name + ":");
        return at < 0 ? -1 : info.mid(at + name.size() + 1).section('\n', 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

} // namespace

// The main window is "TORVEX" with the program's icon; the splash is a splash screen, which
// task bars leave out; boxes and dialogs carry their own captions and nothing appended.
void TestMainformX11::namesTheSystemShows() {
    const WId main = m_form->winId();
    QCOMPARE(windowProperty(main, "_NET_WM_NAME"),
             QString("_NET_WM_NAME(UTF8_STRING) = \"TORVEX\""));
    QCOMPARE(windowProperty(main, "WM_NAME"), QString("WM_NAME(STRING) = \"TORVEX\""));
    // The first icon's width and height.
    QCOMPARE(run("xprop", {"-id", QString::number(main), "-f", "_NET_WM_ICON", "32c", " = $0 x $1",
                           "_NET_WM_ICON"})
                 .trimmed(),
             QString("_NET_WM_ICON(CARDINAL) = 16 x 16"));

    Tsplash splashWindow;
    splashWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splashWindow));
    const QString type = windowProperty(splashWindow.winId(), "_NET_WM_WINDOW_TYPE");
    // The first type a window manager knows counts; NORMAL is only the last fallback.
    QVERIFY2(type.startsWith("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_SPLASH,"),
             qPrintable(type));
    splashWindow.Timer1->stop();
    splashWindow.hide();

    QtMessagePresenter presenter;
    MessagePresenter* scripted = setMessagePresenter(&presenter);
    QString boxName;
    const test::ModalAction readName(m_form.get(), [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* box = QApplication::activeModalWidget();
        QTRY_VERIFY(windowProperty(box->winId(), "_NET_WM_NAME").contains('"'));
        boxName = windowProperty(box->winId(), "_NET_WM_NAME");
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->done(0);
    });
    showInformation("temple.rif RESTORED!");
    setMessagePresenter(scripted);
    QVERIFY(readName.finished());
    QCOMPARE(boxName, QString("_NET_WM_NAME(UTF8_STRING) = \"Information\""));
}

// Where menus and boxes appear is the window manager's business as much as the program's:
// these also run under Openbox (tests/support/with-openbox). The window is made fresh and left
// where the program puts it, as a player's is.
void TestMainformX11::contextMenuOpensAtThePointer() {
    Tmainform::Services services = m_stubs.services();
    QRect menuOnScreen;
    std::optional<test::ModalAction> readMenu;
    services.popup = [&](QMenu& menu, const QPoint& place) {
        readMenu.emplace(&menu, [&] {
            QTRY_VERIFY(menu.isVisible());
            QTRY_VERIFY(onScreen(menu.winId()).width() > 0);
            menuOnScreen = onScreen(menu.winId());
            menu.close();
        });
        menu.exec(place);
    };
    m_form = std::make_unique<Tmainform>(services);
    m_form->baklist->addItem("temple.bak");
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QPoint pointer = onScreen(m_form->winId()).topLeft() +
                           m_form->baklist->geometry().topLeft() + QPoint(30, 20);
    xdotool(
        {"mousemove", QString::number(pointer.x()), QString::number(pointer.y()), "click", "3"});
    QTRY_VERIFY(readMenu && readMenu->finished());
    QCOMPARE(menuOnScreen.topLeft(), pointer);
}

// A box shown over the main window is centred on it. Qt's estimate of the box's frame and the
// window manager's title bar move it a little; a box placed for a window taken to stand in the
// screen's corner lands far outside the window's middle.
void TestMainformX11::boxesAreCentredOverTheMainWindow() {
    m_form = std::make_unique<Tmainform>(m_stubs.services());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    const QRect window = onScreen(m_form->winId());
    QtMessagePresenter presenter;
    MessagePresenter* scripted = setMessagePresenter(&presenter);
    QRect boxOnScreen;
    const test::ModalAction readPlace(m_form.get(), [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* box = QApplication::activeModalWidget();
        QTRY_VERIFY(onScreen(box->winId()).width() > 0);
        // A window manager places a box once, as it takes it on; WM_STATE says it has.
        if (windowManagerRuns())
            QTRY_VERIFY(windowProperty(box->winId(), "WM_STATE").contains("window state"));
        boxOnScreen = onScreen(box->winId());
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->done(0);
    });
    showInformation("BACKING UP TEMPLE");
    setMessagePresenter(scripted);
    QVERIFY(readPlace.finished());
    const QPoint off = boxOnScreen.center() - window.center();
    QVERIFY2(std::abs(off.x()) <= window.width() / 6 && std::abs(off.y()) <= window.height() / 6,
             qPrintable(QString("box at %1,%2 %3x%4, window at %5,%6 %7x%8")
                            .arg(boxOnScreen.x())
                            .arg(boxOnScreen.y())
                            .arg(boxOnScreen.width())
                            .arg(boxOnScreen.height())
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())));
}

int main(int argc, char** argv) {
    TorvexApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program reads its icon once the splash has been drawn; there is no splash here.
    app.setProgramIcon();
    TestMainformX11 tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_shell_x11.moc"
