// A skin seen on a real X server: a flat-coloured background shows on the main window after
// Preview in the chooser, and again after a restart with that skin made current by OK.

#include "ScriptedMessages.h"
#include "ShellTestMain.h"
#include "SkinFixtures.h"

#include "core/Globals.h"
#include "platform/files.h"
#include "shell/Tmainform.h"
#include "skin/SkinLoader.h"
#include "skin/Tskinform.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace torvex;
using namespace torvex::test;

namespace {

// A point in logical pixels; seen() scales it by the device pixel ratio, so on a 2x screen it
// reads the pixel at (120, 392).
constexpr QPoint OnBackground(60, 196); // inside the ellipse, on no control
const QColor Flat(40, 160, 90);

class TestSkinsX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void previewAndRestartShowTheSkin();

private:
    std::unique_ptr<Tmainform> start();
    QColor seen(QWidget& window) const;

    QTemporaryDir m_program;
};

void TestSkinsX11::initTestCase() {
    // The pixels are read back from the X server with grabWindow, so a run without a display or on
    // another platform stops here.
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (run under xvfb-run)");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY(m_program.isValid());
}

// Each call resets the globals, so a second call is a restart. The skin step reads its skins from
// the temporary folder, the game directory search is skipped, and null comes back if the window is
// never exposed.
std::unique_ptr<Tmainform> TestSkinsX11::start() {
    resetGlobals();
    const std::string folder = (m_program.path() + "/").toStdString();
    Tmainform::Services services = Tmainform::Services::standard();
    services.skinStep = [folder](QWidget& window) {
        skin::startupSkinStep(window, {folder, folder, false});
    };
    services.searchGameDir = [](gamedir::SearchView&) {};
    auto form = std::make_unique<Tmainform>(services);
    form->move(100, 100);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

QColor TestSkinsX11::seen(QWidget& window) const {
    // Handles pending events first, so that the latest paint can reach the screen before it is
    // grabbed.
    QCoreApplication::processEvents();
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    return shot.pixelColor(OnBackground * shot.devicePixelRatio());
}

void TestSkinsX11::previewAndRestartShowTheSkin() {
    const std::string startDirectory = platform::currentDirectory();
    const QString skins = m_program.path() + "/skins/";
    QVERIFY(QDir().mkpath(skins));
    makeFlatSkin(skins + "flat", Flat, {676, 393});
    put(m_program.path() + "/currentskin.cfg", "default\r\n");
    ScriptedMessages messages;

    {
        std::unique_ptr<Tmainform> form = start();
        QVERIFY(form);
        // Retries until the default skin shows a colour other than Flat; otherwise the later
        // checks for Flat could pass without any skin being applied.
        QTRY_VERIFY(seen(*form) != Flat);

        Tskinform::Services services;
        services.folder = (m_program.path() + "/").toStdString();
        services.shellOpen = [](const std::string&, torvex::platform::LaterResult) { return 42; };
        services.skinnedWindow = form.get();
        Tskinform chooser(services);
        chooser.show();
        // Row 1 must be the flat skin, so that selecting row 1 picks it.
        QCOMPARE(chooser.skinlist->item(1)->text(), QString("[flat]"));
        chooser.skinlist->setCurrentRow(1);
        QTest::mouseClick(chooser.preview, Qt::LeftButton);
        QTRY_COMPARE(seen(*form), Flat);
        QTest::mouseClick(chooser.Button4, Qt::LeftButton);
        // The chosen name must be written with a CRLF line end, in the same form as the file
        // written at the start of the test.
        QCOMPARE(contentOf(m_program.path() + "/currentskin.cfg"), QByteArray("flat\r\n"));
    }
    {
        std::unique_ptr<Tmainform> form = start();
        QVERIFY(form);
        // The globals were reset by start(), so this value can only have come from
        // currentskin.cfg.
        QCOMPARE(CurrentSkin, std::string("flat"));
        QTRY_COMPARE(seen(*form), Flat);
    }
    // No box came in either run; with an empty script, any box would already have failed the test
    // in present().
    QVERIFY(messages.shown().empty());
    // The directory saved at the start is restored, so later tests begin in it even if a step
    // changed it.
    platform::changeDirectory(startDirectory);
}

} // namespace

TORVEX_SHELL_TEST_MAIN(TestSkinsX11)

#include "tst_skins_x11.moc"
