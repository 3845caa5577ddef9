/*
 * Turns the program's arguments into a single CommandLine: the action to take, the --prefix value,
 * and the text printed for help, version and errors. The options are declared on a
 * QCommandLineParser. Qt's window-system options are also registered, hidden from the help, so
 * they are not refused as unknown. The results are then checked in a fixed order: parse errors,
 * stray arguments, help, version, the desktop-entry options, and last --find-prefix with --prefix.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace torvex {

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays any level of Aliens versus Predator as any species or multiplayer mode, by "
        "copying it over the level file the game starts that mode with, and keeps the game's "
        "own file as a backup.\n\n"
        "On Linux the game's Wine prefix is the one given with --prefix, else $WINEPREFIX, "
        "else the prefix that held the game last time, else the first of ~/.wine, the Steam "
        "libraries' Proton prefixes, Lutris's and Bottles' prefixes that holds the game.");
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version({"v", "version"}, "Show the version and exit.");
    const QCommandLineOption prefix(
        "prefix", "Use the Wine or Proton prefix PATH, the one the game is installed in.", "PATH");
    const QCommandLineOption findPrefix(
        "find-prefix", "Print the Wine prefix Torvex would use and how it was chosen, and exit: "
                       "0 when it holds the game, 1 when it does not.");
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(prefix);
    parser.addOption(findPrefix);
#ifndef Q_OS_WIN
    // For a copy no package installed (the portable folder): the menu entry names this copy.
    const QCommandLineOption installEntry(
        "install-desktop-entry",
        "Add Torvex to the desktop's menu for this user: write a menu entry that starts this "
        "copy of Torvex, and its icon, into ~/.local/share, then exit.");
    const QCommandLineOption removeEntry(
        "remove-desktop-entry",
        "Remove the menu entry and icon that --install-desktop-entry wrote, then exit.");
    parser.addOption(installEntry);
    parser.addOption(removeEntry);
#endif
    // Qt's own options, which QApplication takes from the same command line.
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "style", "stylesheet", "session"}) {
        // These options are given a value name, so that in "-platform xcb" the word xcb is taken
        // as the option's value. Otherwise it would be left as a positional argument and refused
        // below.
        QCommandLineOption qtOption(name, QString(), "value");
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // These Qt options take no value and are accepted only as flags.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // Parsing as long options makes "-platform" one option rather than the letters -p -l -a and so
    // on. It also lets "-help" and "-version" work like their double-dash forms.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    CommandLine result;
    // Parsing fails on an unknown option or on an option that lacks its value.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.output = "torvex: " + parser.errorText() + "\nTry 'torvex --help'.\n";
        return result;
    }
    // Any leftover word is an error, since Torvex takes no positional arguments.
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.output = "torvex: unexpected argument '" + parser.positionalArguments().first() +
                        "'\nTry 'torvex --help'.\n";
        return result;
    }
    // Help is checked first, so "--help --version" shows the help and "--help --prefix=" shows it
    // without complaining about the empty prefix.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.output = parser.helpText();
        // Without an application object Qt cannot name the program in the usage line.
        result.output = "Usage: torvex [options]" + result.output.mid(result.output.indexOf('\n'));
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.output = "Torvex " + QCoreApplication::applicationVersion() + "\n";
#ifndef Q_OS_WIN
    } else if (parser.isSet(installEntry) && parser.isSet(removeEntry)) {
        result.action = CommandLine::Action::Error;
        result.output = "torvex: --install-desktop-entry and --remove-desktop-entry exclude "
                        "each other\n";
    } else if (parser.isSet(installEntry)) {
        result.action = CommandLine::Action::InstallDesktopEntry;
    } else if (parser.isSet(removeEntry)) {
        result.action = CommandLine::Action::RemoveDesktopEntry;
#endif
    } else {
        // Without --find-prefix the action stays Run. The prefix is recorded in both cases.
        if (parser.isSet(findPrefix))
            result.action = CommandLine::Action::FindPrefix;
        result.prefix = parser.value(prefix);
        // "--prefix=" is set but empty, so it is refused. This also applies together with
        // --find-prefix, and the Error action then replaces FindPrefix.
        if (parser.isSet(prefix) && result.prefix.isEmpty()) {
            result.action = CommandLine::Action::Error;
            result.output = "torvex: --prefix needs the path of a Wine prefix\n";
        }
    }
    return result;
}

} // namespace torvex
