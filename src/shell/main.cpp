#include "CommandLine.h"
#include "DisplayCheck.h"
#include "FindPrefix.h"
#include "QtMessagePresenter.h"
#include "Startup.h"
#include "Tmainform.h"
#include "TorvexApplication.h"
#include "Tsplash.h"

#include "core/Messages.h"
#include "gamedir/GameDirSearch.h"
#include "platform/paths.h"
#include "platform/running.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    // Answered before the application object exists, which needs a display.
    QCoreApplication::setApplicationVersion(TORVEX_PROGRAM_VERSION);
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
    case torvex::CommandLine::Action::Run:
        break;
    }
    if (!torvex::prepareDisplay(argc, argv))
        return torvex::NoDisplayExitStatus;
    const QString prefix =
        commandLine.prefix.isEmpty() ? QString() : QFileInfo(commandLine.prefix).absoluteFilePath();
    const std::string prefixLine = torvex::gamedir::chooseGamePrefix(prefix.toStdString());
    if (!prefixLine.empty())
        std::fprintf(stderr, "torvex: %s\n", prefixLine.c_str());

    // Before the first window, so that an installer started from here on waits for us.
    torvex::platform::markRunning();
    torvex::TorvexApplication app(argc, argv);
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
