// What the program asks of a real window manager for its windows, and what it then gets, under
// Openbox (tests/support/with-openbox): each window's type, title bar and buttons as designed,
// a box wide enough for its caption beside the title bar's buttons, and a centred box that
// comes back where it was.

#include "ModalAction.h"
#include "ScriptedMessages.h"
#include "WidgetProbes.h"

#include "about/Taboutform.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "gamedir/Tavpdirdlg.h"
#include "shell/QtMessagePresenter.h"
#include "shell/TorvexApplication.h"
#include "skin/Tskinform.h"
#include "wizard/Twizard.h"

#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace torvex;
using torvex::test::run;
using torvex::test::ScriptedMessages;

namespace {

QString xProperty(const QWidget& window, const char* name) {
    return run("xprop", {"-id", QString::number(window.winId()), name}).trimmed();
}

// The numbers of a CARDINAL or hint property, "NAME(TYPE) = 1, 2, 3".
QList<int> numbers(const QString& line) {
    QList<int> values;
    for (const QString& field : line.section(" = ", 1).split(", ", Qt::SkipEmptyParts))
        values << field.trimmed().toInt(nullptr, 0);
    return values;
}

// Where the X server has the window's client area.
QRect onScreen(const QWidget& window) {
    const QString info = run("xwininfo", {"-id", QString::number(window.winId())});
    const auto field = [&](const QString& name) {
        const qsizetype at = info.indexOf(name + ":");
        return at < 0 ? -1 : info.mid(at + name.size() + 1).section('\n', 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

// Openbox has framed the window: it says how thick the frame is once it has.
bool framed(const QWidget& window) {
    return numbers(xProperty(window, "_NET_FRAME_EXTENTS")).size() == 4 &&
           xProperty(window, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_MOVE");
}

// Motif's hints: flags, functions, decorations.
constexpr int FunctionsGiven = 0x1;
constexpr int FunctionAll = 0x1;
constexpr int FunctionMinimize = 0x8;
constexpr int FunctionMaximize = 0x10;
constexpr int FunctionClose = 0x20;

} // namespace

class TestFramesX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesAsDesigned_data();
    void framesAsDesigned();
    void boxCaptionHasRoom_data();
    void boxCaptionHasRoom();
    void aboutBoxComesBackWhereItWas();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
};

void TestFramesX11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"),
             "needs a window manager (run under tests/support/with-openbox)");
}

void TestFramesX11::init() {
    resetGlobals();
    m_messages = std::make_unique<ScriptedMessages>();
}

void TestFramesX11::cleanup() {
    m_messages.reset();
}

// Every window is a dialog with a title bar and asks for no minimise or maximise button. Only
// the skin chooser can be resized, and so maximised; the wizard asks for no close button
// either, its minimise and close glyphs being drawn in its picture. (Openbox keeps a close and
// a minimise button on every title bar whatever a window asks, so its allowed actions are not
// checked for those.)
void TestFramesX11::framesAsDesigned_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("about box") << "about"
                               << "ABOUT" << false << true;
    QTest::newRow("game directory dialog") << "gamedir"
                                           << "Enter Your Avp Directory" << false << true;
    QTest::newRow("wizard") << "wizard"
                            << "TORVEX Wizard " << false << false;
    QTest::newRow("skin chooser") << "skins"
                                  << "skinform" << true << true;
    QTest::newRow("message box") << "box"
                                 << "TORVEX" << false << true;
}

void TestFramesX11::framesAsDesigned() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(bool, resizable);
    QFETCH(bool, closeButton);

    QString type;
    QList<int> motif;
    QString allowed;
    QList<int> extents;
    const auto look = [&](QWidget& shown) {
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QTRY_VERIFY(framed(shown));
        QCOMPARE(xProperty(shown, "_NET_WM_NAME"),
                 QString("_NET_WM_NAME(UTF8_STRING) = \"%1\"").arg(caption));
        type = xProperty(shown, "_NET_WM_WINDOW_TYPE");
        motif = numbers(xProperty(shown, "_MOTIF_WM_HINTS"));
        allowed = xProperty(shown, "_NET_WM_ALLOWED_ACTIONS");
        extents = numbers(xProperty(shown, "_NET_FRAME_EXTENTS"));
    };

    QTemporaryDir folder;
    std::unique_ptr<QDialog> dialog;
    if (window == "about") {
        dialog = std::make_unique<Taboutform>();
    } else if (window == "gamedir") {
        dialog = std::make_unique<Tavpdirdlg>();
    } else if (window == "wizard") {
        dialog = std::make_unique<Twizard>(Twizard::Services{});
    } else if (window == "skins") {
        Tskinform::Services services;
        services.folder = folder.path().toStdString() + "/";
        dialog = std::make_unique<Tskinform>(services);
        m_messages->expect(BoxKind::Plain, "Skin Loading Error..Check cfg files and dirs");
    }
    if (dialog) {
        dialog->show();
        look(*dialog);
        dialog->hide();
    } else {
        QtMessagePresenter presenter;
        MessagePresenter* scripted = setMessagePresenter(&presenter);
        const test::ModalAction lookAtTheBox(qApp, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            QWidget& box = *QApplication::activeModalWidget();
            look(box);
            qobject_cast<QDialog*>(&box)->done(0);
        });
        showMessage("DONE!");
        setMessagePresenter(scripted);
        QTRY_VERIFY(lookAtTheBox.finished());
    }
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(type.startsWith("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"),
             qPrintable(type));
    // A title bar above, a border round.
    QCOMPARE(extents.size(), 4);
    QVERIFY2(extents[2] > extents[3],
             qPrintable(QString("top %1, bottom %2").arg(extents[2]).arg(extents[3])));
    // What the window asks for: Motif's functions, where it names them, are the buttons.
    QCOMPARE(motif.size(), 5);
    const bool functionsGiven = (motif[0] & FunctionsGiven) != 0 && (motif[1] & FunctionAll) == 0;
    const int functions = functionsGiven ? motif[1] : ~0;
    QCOMPARE((functions & FunctionClose) != 0, closeButton);
    QCOMPARE(functions & (FunctionMinimize | FunctionMaximize), 0);
    // What Openbox gives: a fixed-size window can neither be resized nor maximised.
    QCOMPARE(allowed.contains("_NET_WM_ACTION_RESIZE"), resizable);
    QCOMPARE(allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"), resizable);
}

// A narrow box's caption is not cut short by the title bar's icon and buttons, each about as
// wide as the title bar is tall.
void TestFramesX11::boxCaptionHasRoom_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("DONE!") << int(BoxKind::Plain) << "DONE!"
                           << "TORVEX";
    QTest::newRow("an information box") << int(BoxKind::Information) << "temple.rif RESTORED!"
                                        << "Information";
}

void TestFramesX11::boxCaptionHasRoom() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QtMessagePresenter presenter;
    MessagePresenter* scripted = setMessagePresenter(&presenter);
    QRect client;
    QList<int> extents;
    const test::ModalAction lookAtTheBox(qApp, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget& box = *QApplication::activeModalWidget();
        QTRY_VERIFY(framed(box));
        QCOMPARE(box.windowTitle(), caption);
        client = onScreen(box);
        extents = numbers(xProperty(box, "_NET_FRAME_EXTENTS"));
        qobject_cast<QDialog*>(&box)->done(0);
    });
    if (BoxKind(kind) == BoxKind::Plain)
        showMessage(text.toStdString());
    else
        showInformation(text.toStdString());
    setMessagePresenter(scripted);
    QTRY_VERIFY(lookAtTheBox.finished());

    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int titleBar = extents.value(2);
    QVERIFY(titleBar > 0);
    // Window icon, minimise and close buttons, and a little room round the caption.
    const int needed = QFontMetrics(titleFont).horizontalAdvance(caption) + 4 * titleBar;
    QVERIFY2(client.width() >= needed,
             qPrintable(QString("%1 wide, the caption needs %2").arg(client.width()).arg(needed)));
}

// Centred on the screen at every opening: the second opening used to come a title bar lower.
void TestFramesX11::aboutBoxComesBackWhereItWas() {
    Taboutform box;
    std::vector<QRect> places;
    for (int opening = 0; opening < 3; ++opening) {
        const test::ModalAction lookThenClose(&box, [&] {
            QTRY_VERIFY(framed(box));
            QTRY_VERIFY(onScreen(box).width() == box.width());
            // Open as long as a player has it: Qt has heard how thick the frame is.
            QTRY_VERIFY(box.frameGeometry().top() < box.geometry().top());
            places.push_back(onScreen(box));
            box.close();
        });
        box.exec();
        QTRY_VERIFY(lookThenClose.finished());
    }
    QCOMPARE(places.size(), std::size_t(3));
    QCOMPARE(places[1], places[0]);
    QCOMPARE(places[2], places[0]);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(std::abs(places[0].center().x() - screen.center().x()) <= 1 &&
                 std::abs(places[0].center().y() - screen.center().y()) <= 1,
             qPrintable(QString("at %1,%2").arg(places[0].x()).arg(places[0].y())));
}

int main(int argc, char** argv) {
    TorvexApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestFramesX11 tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_frames_x11.moc"
