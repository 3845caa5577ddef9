#include "CommandLine.h"
#include "DisplayCheck.h"
#include "FindPrefix.h"
#include "QtMessagePresenter.h"
#include "Startup.h"
#include "Tmainform.h"
#include "TorvexApplication.h"
#include "Tsplash.h"

#include "about/ProgramInfo.h"
#include "core/Messages.h"
#include "gamedir/GameDirSearch.h"
#include "platform/DesktopEntry.h"
#include "platform/Error.h"
#include "platform/paths.h"
#include "platform/running.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <memory>

namespace {

// --install-desktop-entry and --remove-desktop-entry: what was done on standard output, why
// not on standard error with status 1.
int changeDesktopEntry([[maybe_unused]] torvex::CommandLine::Action action) {
#ifdef Q_OS_WIN
    return 2; // the command line offers neither on Windows
#else
    try {
        const std::vector<std::string> done =
            action == torvex::CommandLine::Action::InstallDesktopEntry
                ? torvex::platform::installDesktopEntry(torvex::platform::executablePath())
                : torvex::platform::removeDesktopEntry();
        for (const std::string& line : done)
            std::printf("%s\n", line.c_str());
        return 0;
    } catch (const torvex::Error& error) {
        std::fprintf(stderr, "torvex: %s\n", error.what());
        return 1;
    }
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the application object exists, which needs a display.
    QCoreApplication::setApplicationVersion(
        QString::fromStdString(torvex::about::programVersion()));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const torvex::CommandLine commandLine = torvex::parseCommandLine(arguments);
    switch (commandLine.action) {
    case torvex::CommandLine::Action::Help:
    case torvex::CommandLine::Action::Version:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return 0;
    case torvex::CommandLine::Action::Error:
        std::fputs(commandLine.output.toLocal8Bit().constData(), stderr);
        return 2;
    case torvex::CommandLine::Action::FindPrefix: {
        const torvex::FoundPrefix found = torvex::findGamePrefix(commandLine.prefix);
        std::printf("%s\n", found.line.c_str());
        return found.holdsGame ? 0 : 1;
    }
    case torvex::CommandLine::Action::InstallDesktopEntry:
    case torvex::CommandLine::Action::RemoveDesktopEntry:
        return changeDesktopEntry(commandLine.action);
    case torvex::CommandLine::Action::Run:
        break;
    }
    if (!torvex::prepareDisplay(argc, argv))
        return torvex::NoDisplayExitStatus;
    std::unique_ptr<torvex::TorvexApplication> application;
    {
        const torvex::DisplayConnection connecting;
        application = std::make_unique<torvex::TorvexApplication>(argc, argv);
    }
    torvex::TorvexApplication& app = *application;
    // Only once the windows can be shown: a start that cannot show one says only why.
    const torvex::gamedir::GivenPrefix prefix = torvex::prefixFromCommandLine(commandLine.prefix);
    if (!prefix.note.empty())
        std::fprintf(stderr, "torvex: %s\n", prefix.note.c_str());
    const std::string prefixLine = torvex::gamedir::chooseGamePrefix(prefix.path);
    if (!prefixLine.empty())
        std::fprintf(stderr, "torvex: %s\n", prefixLine.c_str());

    // Before the first window, so that an installer started from here on waits for us.
    torvex::platform::markRunning();
    // The program ends only through its own quit request or immediate end.
    QApplication::setQuitOnLastWindowClosed(false);

    torvex::QtMessagePresenter presenter;
    torvex::setMessagePresenter(&presenter);
    torvex::installAppControl();

    int exitCode = 0;
    try {
        torvex::createWindows();
        // The splash has no title bar or task bar entry for the icon, and draws no text.
        torvex::afterSplashDrawn([&app] {
            app.setProgramIcon();
            // Measuring loads the font system, which the main window would otherwise wait for.
            (void)QFontMetrics(torvex::mainform->font()).height();
        });
        torvex::splash->run();
        QApplication::exec();
    } catch (...) {
        torvex::reportException(std::current_exception());
        exitCode = 1;
    }
    torvex::destroyWindows();
    torvex::setMessagePresenter(nullptr);
    return exitCode;
}
