#pragma once
// The command line: --help and --version answer without a display, --prefix names the Wine
// prefix, and on Linux a copy that no package installed adds its own menu entry. Qt's own
// window-system options (-platform, -display...) are let through to Qt.

#include <QString>
#include <QStringList>

namespace torvex {

struct CommandLine {
    enum class Action {
        Run,
        Help,
        Version,
        FindPrefix,
        InstallDesktopEntry,
        RemoveDesktopEntry,
        Error
    };
    Action action = Action::Run;
    QString prefix; // --prefix PATH, as given
    QString output; // what Help, Version and Error print
};

CommandLine parseCommandLine(const QStringList& arguments);

} // namespace torvex
