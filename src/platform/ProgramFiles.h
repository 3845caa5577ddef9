#pragma once
// Where the program's own files live. Windows, and Linux when the program runs from its build
// tree or another folder of its own: everything beside the executable. Linux installed under a
// prefix (`bin/torvex` beside `share/torvex/`): shipped files stay read-only in the prefix and
// the files the program writes go to the user's data folder. Windows, from a folder the user
// may not write (C:\Program Files\Torvex for a standard user) or one that the installer
// manages: the same split, with the user's files in %LOCALAPPDATA%\Torvex.

#include <string>

namespace torvex::platform {

struct ProgramFiles {
    std::string shipped;  // help file and shipped skins, read only; host path, trailing separator
    std::string writable; // skins/ and currentskin.cfg; host path, trailing separator
    bool installed = false;
};

// The installer's uninstaller, beside the program in a folder that the installer manages.
inline constexpr const char* InstallerMark = "Uninstall.exe";

// The layout for an executable in `executableDir` (host path). Linux: `dataHome` is
// $XDG_DATA_HOME and `home` is $HOME; either may be empty. Windows: `dataHome` is the user's
// %LOCALAPPDATA% (empty: none known), used when the executable's folder cannot be written.
ProgramFiles programFilesFor(const std::string& executableDir, const std::string& dataHome,
                             const std::string& home);

// The layout of the running program, decided once per run.
ProgramFiles programFiles();

// This user's own settings folder (host path, trailing separator), which may not exist yet:
// %LOCALAPPDATA%\Torvex\ on Windows (empty when the system names none), $XDG_CONFIG_HOME/torvex/
// (~/.config/torvex/) on Linux.
std::string userSettingsFolder();

} // namespace torvex::platform
