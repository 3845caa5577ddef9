// Start-up and the end of the program: the six windows, the real quit request, and the
// application object's report of what a handler throws.

#include "ModalAction.h"
#include "ScriptedMessages.h"
#include "ShellStubs.h"
#include "ShellTestMain.h"
#include "TestFiles.h"

#include "about/Taboutform.h"
#include "core/Globals.h"
#include "gamedir/GameDirSearch.h"
#include "gamedir/Tavpdirdlg.h"
#include "platform/Error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/CommandLine.h"
#include "shell/DisplayCheck.h"
#include "shell/FindPrefix.h"
#include "shell/QtMessagePresenter.h"
#include "shell/Startup.h"
#include "shell/Tmainform.h"
#include "shell/Tsplash.h"
#include "skin/Tskinform.h"
#include "widgets/Guarded.h"
#include "widgets/PictureBox.h"
#include "wizard/Twizard.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace torvex;
using torvex::test::ScriptedMessages;
using torvex::test::ShellStubs;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowsBuiltAndDestroyed();
    void windowsBuiltInAFolderThatIsGone();
    void windowFonts_data();
    void windowFonts();
    void handlerErrorsAreReportedAndTheLoopGoesOn();
    void quitRequestEndsNestedLoopsAfterTheHandler();
    void boxShowsTheDetailBeneathItsText();
    void copyShowsBusyUntilItEnds();
    void commandLine_data();
    void commandLine();
    void errorBoxWhileTheWindowsAreBuilt_data();
    void errorBoxWhileTheWindowsAreBuilt();
    void displayPlan_data();
    void displayPlan();
    void findPrefixOnlyLooks();
    void findPrefixAnswersAsAStartWould();

private:
    std::string m_startDirectory;
};

void TestStartup::init() {
    resetGlobals();
    m_startDirectory = platform::currentDirectory();
}

void TestStartup::cleanup() {
    platform::changeDirectory(m_startDirectory);
}

void TestStartup::errorBoxWhileTheWindowsAreBuilt_data() {
    QTest::addColumn<bool>("gameFound");
    QTest::newRow("game found") << true;
    QTest::newRow("no game: the directory dialog follows") << false;
}

// A broken current skin's report stays open for 5 s while the windows are built, longer than
// the splash's 45 ticks: the splash then runs its whole course, gives way to a whole main
// window once, and never comes back.
void TestStartup::errorBoxWhileTheWindowsAreBuilt() {
    QFETCH(bool, gameFound);
    QTemporaryDir emptyPrefix;
    platform::setWinePrefix(emptyPrefix.path().toStdString());
    test::EndingRecorder ending;

    ScriptedMessages messages;
    messages.expect(BoxKind::ErrorReport, "Cannot read the skin broken: no skin.cfg.");
    messages.onShow = [](const MessageBox& box) {
        if (box.kind == BoxKind::ErrorReport)
            QTest::qWait(5000); // a modal box's loop delivers timers, as this does
    };
    bool dialogShown = false;
    std::optional<test::ModalAction> closeDialog;
    Tmainform::Services services = Tmainform::Services::standard();
    services.skinStep = [](QWidget&) { throw Error("Cannot read the skin broken: no skin.cfg"); };
    int searches = 0;
    if (gameFound) {
        services.searchGameDir = [&](gamedir::SearchView&) { ++searches; };
    } else {
        messages.expect(BoxKind::Plain, "Avp Path Registry Entry Not Found!!!!!");
        messages.expect(BoxKind::Plain, "Config File Not Found!!");
        services.searchGameDir = [&](gamedir::SearchView& view) {
            ++searches;
            closeDialog.emplace(qApp, [&] {
                QTRY_VERIFY(avpdirdlg->isVisible());
                dialogShown = true;
                avpdirdlg->done(QDialog::Rejected);
            });
            gamedir::searchGameDir(view);
        };
    }

    createWindows(std::move(services));
    QVERIFY(!splash->isVisible());
    QVERIFY(!mainform->isVisible());
    QCOMPARE(searches, 0);
    splash->run();
    QTRY_VERIFY_WITH_TIMEOUT(mainform->isVisible() && !splash->isVisible(), 10000);
    QCOMPARE(SplashTicks, 45);
    QVERIFY(messages.allAnswered());
    QCOMPARE(dialogShown, !gameFound);
    QCOMPARE(closeDialog && closeDialog->finished(), !gameFound);
    QCOMPARE(searches, 1);
    // The creation steps after the skin's went on.
    QVERIFY(!mainform->mask().isEmpty());
    QCOMPARE(mainform->levlist->count(), 22);
    // Only a tick could bring the splash back, and none can come.
    QVERIFY(!splash->Timer1->isActive());
    QCoreApplication::processEvents();
    QVERIFY(!splash->isVisible());
    QVERIFY(mainform->isVisible());
    QCOMPARE(SplashTicks, 45);

    destroyWindows();
    platform::setWinePrefix(std::string());
    QCOMPARE(ending.immediateEnds, 0);
}

void TestStartup::windowsBuiltAndDestroyed() {
    ScriptedMessages messages;
    createWindows();

    QVERIFY(splash && mainform && aboutform && avpdirdlg && wizard && skinform);
    // Built hidden; the event loop shows the splash.
    QVERIFY(!splash->isVisible());
    QVERIFY(!mainform->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QCOMPARE(mainform->levlist->count(), 22);
    // The main window's designed font comes out as the mapped face.
    QCOMPARE(QFontInfo(mainform->levlist->font()).family(), QString("Liberation Sans"));

    destroyWindows();
    QVERIFY(!splash && !mainform && !aboutform && !avpdirdlg && !wizard && !skinform);
}

// Started from a folder that was deleted: one report, and every window is built.
void TestStartup::windowsBuiltInAFolderThatIsGone() {
    auto startFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(startFolder->isValid());
    platform::changeDirectory(startFolder->path().toStdString());
    startFolder.reset();
    ScriptedMessages messages;
    messages.expect(BoxKind::ErrorReport,
                    "Cannot read the folder the program was started in: No such file or "
                    "directory.");

    createWindows();

    QVERIFY(messages.allAnswered());
    QVERIFY(splash && mainform && aboutform && avpdirdlg && wizard && skinform);
    destroyWindows();
}

void TestStartup::windowFonts_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("given");
    // Without Windows' faces, Debian's metric-compatible ones (tools/install-deps.sh).
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
}

void TestStartup::windowFonts() {
    QFETCH(QString, asked);
    QFETCH(QString, given);
    QVERIFY2(!QFontDatabase::hasFamily(asked), "the machine has Windows' own face");
    QVERIFY2(QFontDatabase::hasFamily(given), qPrintable(given + " is not installed"));
    QCOMPARE(QFontInfo(QFont(asked, 8)).family(), given);
    QCOMPARE(QFontInfo(QFont(asked, 12, QFont::Bold)).family(), given);
}

void TestStartup::handlerErrorsAreReportedAndTheLoopGoesOn() {
    ScriptedMessages messages;
    messages.expect(BoxKind::ErrorReport, "Cannot enter C:\\Games\\AvP\\AvP_Rifs.");
    ShellStubs stubs;
    bool fail = true;
    stubs.onCopy = [&] {
        if (fail)
            throw Error("Cannot enter C:\\Games\\AvP\\AvP_Rifs");
    };
    Tmainform form(stubs.services());
    QPixmap released(10, 10);
    released.fill(Qt::green);
    form.copyunpressed->setPicture(released);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // A mouse event whose handler throws: reported, and the button does not stay pressed.
    QTest::mouseClick(form.copyimg, Qt::LeftButton);
    QCOMPARE(messages.texts(), std::vector<std::string>{"Cannot enter C:\\Games\\AvP\\AvP_Rifs."});
    QCOMPARE(form.copyimg->picture().cacheKey(), released.cacheKey());

    // The next events are handled as usual.
    fail = false;
    QTest::mouseClick(form.copyimg, Qt::LeftButton);
    QCOMPARE(stubs.copies, 2);

    // Inside a running loop, a timer's handler: the loop goes on after the report.
    messages.expect(BoxKind::ErrorReport, "Cannot open file currentskin.cfg.");
    QEventLoop loop;
    QTimer::singleShot(0, &loop, guarded([] { throw Error("Cannot open file currentskin.cfg"); }));
    QTimer::singleShot(0, &loop, [&] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
    QVERIFY(messages.allAnswered());
}

void TestStartup::quitRequestEndsNestedLoopsAfterTheHandler() {
    const AppControl previous = appControl();
    installAppControl();
    QStringList steps;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&] {
        steps << "watchdog";
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);

    QTimer::singleShot(0, [&] {
        QEventLoop modal; // what a modal dialog or menu runs
        QTimer::singleShot(0, &modal, [&] {
            requestQuit();
            steps << "handler finished";
        });
        modal.exec();
        steps << "modal loop ended";
    });
    const int code = QCoreApplication::exec();
    steps << QString("exit %1").arg(code);
    watchdog.stop();
    appControl() = previous;

    QCOMPARE(steps, (QStringList{"handler finished", "modal loop ended", "exit 0"}));
    // Loops run again afterwards.
    QEventLoop after;
    QTimer::singleShot(0, &after, [&] { after.exit(5); });
    QCOMPARE(after.exec(), 5);
}

// The real box: the program's text stays the main text, the file and reason go beneath it.
void TestStartup::boxShowsTheDetailBeneathItsText() {
    QtMessagePresenter presenter;
    QString text;
    QString detail;
    QString caption;
    const test::ModalAction readBox(qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        detail = box->informativeText();
        caption = box->windowTitle();
        box->buttons().at(0)->click();
    });
    MessageBox box{BoxKind::Error, "Error", "Couldnt Copy File!!", {BoxButton::Ok}};
    box.detail = "Copying C:\\AvP\\hangar.rif\nfailed: No space left on device.";
    QCOMPARE(presenter.present(box), BoxButton::Ok);
    QVERIFY(readBox.finished());
    QCOMPARE(text, QString("Couldnt Copy File!!"));
    QCOMPARE(detail, QString("Copying C:\\AvP\\hangar.rif\nfailed: No space left on device."));
    QCOMPARE(caption, QString("Error"));
}

// While a file is copied the pointer is busy, and it goes when the copy ends. The button keeps
// its look: pressed only between a press and its release (the copy's own test).
void TestStartup::copyShowsBusyUntilItEnds() {
    ShellStubs stubs;
    Tmainform form(stubs.services());
    QPixmap pressed(10, 10);
    pressed.fill(Qt::red);
    form.copypressed->setPicture(pressed);
    const qint64 shown = form.copyimg->picture().cacheKey();
    QVERIFY(!QApplication::overrideCursor());
    form.showCopying(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCOMPARE(form.copyimg->picture().cacheKey(), shown);
    form.showCopying(false);
    QVERIFY(!QApplication::overrideCursor());
    form.showRestoring(true);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form.showRestoring(false);
    QVERIFY(!QApplication::overrideCursor());
}

void TestStartup::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("output"); // a part of what is printed
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{"torvex"} << int(A::Run) << ""
                             << "";
    QTest::newRow("--prefix") << QStringList{"torvex", "--prefix", "/games/pfx"} << int(A::Run)
                              << "/games/pfx"
                              << "";
    QTest::newRow("--prefix=") << QStringList{"torvex", "--prefix=/games/pfx"} << int(A::Run)
                               << "/games/pfx"
                               << "";
    QTest::newRow("--help") << QStringList{"torvex", "--help"} << int(A::Help) << ""
                            << "Usage: torvex [options]";
    QTest::newRow("-h names --prefix") << QStringList{"torvex", "-h"} << int(A::Help) << ""
                                       << "--prefix <PATH>";
    QTest::newRow("--version") << QStringList{"torvex", "--version"} << int(A::Version) << ""
                               << "Torvex ";
    QTest::newRow("--find-prefix")
        << QStringList{"torvex", "--find-prefix", "--prefix", "/p"} << int(A::FindPrefix) << "/p"
        << "";
    QTest::newRow("--install-desktop-entry")
        << QStringList{"torvex", "--install-desktop-entry"} << int(A::InstallDesktopEntry) << ""
        << "";
    QTest::newRow("--remove-desktop-entry")
        << QStringList{"torvex", "--remove-desktop-entry"} << int(A::RemoveDesktopEntry) << ""
        << "";
    QTest::newRow("both desktop entry options")
        << QStringList{"torvex", "--install-desktop-entry", "--remove-desktop-entry"}
        << int(A::Error) << ""
        << "exclude each other";
    QTest::newRow("-h names the desktop entry options")
        << QStringList{"torvex", "-h"} << int(A::Help) << ""
        << "--install-desktop-entry";
    QTest::newRow("Qt's own options pass")
        << QStringList{"torvex", "-platform", "xcb", "-reverse"} << int(A::Run) << ""
        << "";
    QTest::newRow("unknown option") << QStringList{"torvex", "--bogus"} << int(A::Error) << ""
                                    << "Unknown option 'bogus'";
    QTest::newRow("--prefix without its path")
        << QStringList{"torvex", "--prefix"} << int(A::Error) << ""
        << "Missing value after '--prefix'";
    QTest::newRow("empty path") << QStringList{"torvex", "--prefix", ""} << int(A::Error) << ""
                                << "--prefix needs the path";
    QTest::newRow("a stray argument") << QStringList{"torvex", "level.rif"} << int(A::Error) << ""
                                      << "unexpected argument 'level.rif'";
}

void TestStartup::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, prefix);
    QFETCH(QString, output);
    const CommandLine parsed = parseCommandLine(arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.prefix, prefix);
    QVERIFY2(parsed.output.contains(output), qPrintable(parsed.output));
    if (output.isEmpty())
        QCOMPARE(parsed.output, QString());
}

// Where the windows go, decided before the application object exists. X wins wherever it is
// there (the main window's shape is X's); a platform Qt would abort on ends the start with
// one line instead.
void TestStartup::displayPlan_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("argument");
    QTest::addColumn<bool>("plugin");
    QTest::addColumn<QString>("plan"); // the platform to set, "" to leave it, "! words" to refuse
    QTest::newRow("X desktop") << ":0"
                               << ""
                               << "" << false << false << "xcb";
    QTest::newRow("Wayland session asking for Wayland, XWayland there")
        << ":0"
        << "wayland-1"
        << "wayland" << false << false << "xcb";
    QTest::newRow("the same with the plugin installed") << ":0"
                                                        << "wayland-1"
                                                        << "wayland" << false << true << "xcb";
    QTest::newRow("Wayland with fallbacks") << ":1"
                                            << "wayland-0"
                                            << "wayland-egl;xcb" << false << false << "xcb";
    QTest::newRow("Wayland only, with the plugin") << ""
                                                   << "wayland-0"
                                                   << "" << false << true << "wayland";
    QTest::newRow("Wayland only, no plugin")
        << ""
        << "wayland-0"
        << "wayland" << false << false << "! DISPLAY is not set, and Qt's";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "" << false << true << "! no display: neither";
    QTest::newRow("QT_QPA_PLATFORM=xcb without X")
        << ""
        << ""
        << "xcb" << false << false << "! no display: neither";
    QTest::newRow("offscreen is Qt's business") << ""
                                                << ""
                                                << "offscreen" << false << false << "";
    QTest::newRow("-platform xcb with X") << ":0"
                                          << ""
                                          << "xcb" << true << false << "";
    QTest::newRow("-platform wayland, no plugin, X there")
        << ":0"
        << "wayland-0"
        << "wayland" << true << false << "! cannot use Wayland";
    QTest::newRow("-platform wayland with the plugin") << ":0"
                                                       << "wayland-0"
                                                       << "wayland" << true << true << "";
    QTest::newRow("options after the name") << ":0"
                                            << ""
                                            << "xcb:nograb" << false << false << "xcb";
}

void TestStartup::displayPlan() {
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, platform);
    QFETCH(bool, argument);
    QFETCH(bool, plugin);
    QFETCH(QString, plan);
    const DisplayPlan decided = planDisplay(
        {display.toStdString(), wayland.toStdString(), platform.toStdString(), argument, plugin});
    if (plan.startsWith("! ")) {
        QVERIFY(!decided.canStart);
        const QString line = QString::fromStdString(decided.message);
        QVERIFY2(line.startsWith("torvex: ") && line.contains(plan.mid(2)) && !line.contains('\n'),
                 qPrintable(line));
    } else {
        QVERIFY2(decided.canStart, decided.message.c_str());
        QCOMPARE(QString::fromStdString(decided.platform), plan);
    }
}

// A home folder of the test's own, with no WINEPREFIX and the XDG folders at their defaults, as a
// player's start from the desktop sees it; the four are put back however the test ends.
struct PlayerHome {
    QTemporaryDir home;
    test::EnvironmentGuard homeGuard{"HOME"};
    test::EnvironmentGuard prefixGuard{"WINEPREFIX"};
    test::EnvironmentGuard configGuard{"XDG_CONFIG_HOME"};
    test::EnvironmentGuard dataGuard{"XDG_DATA_HOME"};
    PlayerHome() {
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("WINEPREFIX");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
};

// --find-prefix says which prefix a start would use, from the same search, and writes nothing:
// the prefix its search finds is not remembered, and one remembered before is read.
void TestStartup::findPrefixOnlyLooks() {
    const PlayerHome player;
    const QTemporaryDir& home = player.home;
    const QString pfx = home.filePath(".local/share/Steam/steamapps/compatdata/3730/pfx");
    const QString game = pfx + "/drive_c/Games/AvP";
    QVERIFY(QDir().mkpath(game));
    QVERIFY(QDir().mkpath(pfx + "/dosdevices"));
    QVERIFY(QFile::link("../drive_c", pfx + "/dosdevices/c:"));
    QVERIFY(QDir().mkpath(pfx + "/drive_c/windows"));
    QFile config(pfx + "/drive_c/windows/Morvaneutil.cfg");
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("C:\\Games\\AvP\\\r\n");
    config.close();

    FoundPrefix found = findGamePrefix({});
    QVERIFY(found.holdsGame);
    QCOMPARE(QString::fromStdString(found.line),
             "using the Wine prefix " + pfx +
                 " (Steam library ~/.local/share/Steam, app 3730); it holds the game");
    QVERIFY(!QFileInfo::exists(home.filePath(".config")));

    // A prefix remembered by an earlier start is where the search begins.
    const QString other = home.filePath("other");
    QVERIFY(QDir().mkpath(other + "/drive_c/windows"));
    QVERIFY(QDir().mkpath(other + "/dosdevices"));
    QVERIFY(QFile::link("../drive_c", other + "/dosdevices/c:"));
    QVERIFY(QDir().mkpath(other + "/drive_c/AvP"));
    QFile otherConfig(other + "/drive_c/windows/Morvaneutil.cfg");
    QVERIFY(otherConfig.open(QIODevice::WriteOnly));
    otherConfig.write("C:\\AvP\\\r\n");
    otherConfig.close();
    QVERIFY(QDir().mkpath(home.filePath(".config/torvex")));
    QFile remembered(home.filePath(".config/torvex/prefix"));
    QVERIFY(remembered.open(QIODevice::WriteOnly));
    remembered.write(other.toLocal8Bit() + "\n");
    remembered.close();
    found = findGamePrefix({});
    QVERIFY2(QString::fromStdString(found.line).startsWith("using the Wine prefix " + other + " ("),
             found.line.c_str());
    QCOMPARE(QDir(home.filePath(".config/torvex")).entryList(QDir::Files), QStringList{"prefix"});

    // --prefix as given, made absolute.
    QDir::setCurrent(home.path());
    found = findGamePrefix("other");
    QVERIFY2(QString::fromStdString(found.line)
                 .startsWith("using the Wine prefix " + other + " (--prefix)"),
             found.line.c_str());
}

// --find-prefix finds the game where a start would: the folder the player chose in the dialog,
// a launcher's copy; it takes "~/" and Steam's compatdata folder as a player types them, and
// says why each prefix it passed over was passed over.
void TestStartup::findPrefixAnswersAsAStartWould() {
    const PlayerHome player;
    const QTemporaryDir& home = player.home;
    const auto put = [&](const QString& relative, const QByteArray& content) {
        QVERIFY(QDir().mkpath(QFileInfo(home.filePath(relative)).path()));
        QFile file(home.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // A prefix whose registry is damaged, and nothing else.
    QVERIFY(QDir().mkpath(home.filePath(".wine/drive_c/windows")));
    put(".wine/system.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Wow");
    FoundPrefix found = findGamePrefix({});
    QVERIFY(!found.holdsGame);
    QVERIFY2(QString::fromStdString(found.line).contains("does not hold the game\n  ") &&
                 QString::fromStdString(found.line).contains(home.filePath(".wine/system.reg")),
             found.line.c_str());

    // The folder the player chose in the dialog, kept in gamedir.cfg: the game is there.
    const QString game = home.filePath("Games/AvP Classic");
    put("Games/AvP Classic/AvP_Classic.exe", "MZ");
    QVERIFY(QDir().mkpath(game + "/avp_rifs"));
    put(".config/torvex/gamedir.cfg",
        game.toUtf8() + "/\r\n" + home.filePath(".wine").toUtf8() + "\r\n");
    found = findGamePrefix({});
    QVERIFY(found.holdsGame);
    QVERIFY2(QString::fromStdString(found.line)
                 .contains("the game is in " + game +
                           "/, found through the folder chosen in "
                           "the dialog"),
             found.line.c_str());

    // "~/" typed inside quotes, and Steam's compatdata folder for the pfx inside it.
    const QString compat = home.filePath("steamapps/compatdata/3730");
    QVERIFY(QDir().mkpath(compat + "/pfx/drive_c/windows"));
    QDir::setCurrent(QDir::tempPath());
    found = findGamePrefix("~/steamapps/compatdata/3730");
    QVERIFY2(QString::fromStdString(found.line)
                 .startsWith(compat +
                             " is a Steam compatdata folder: using the prefix inside "
                             "it, " +
                             compat + "/pfx\nusing the Wine prefix " + compat + "/pfx (--prefix)"),
             found.line.c_str());
}

TORVEX_SHELL_TEST_MAIN(TestStartup)

#include "tst_startup.moc"
