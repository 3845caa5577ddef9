#pragma once
// Where the program's own files live. Windows, and Linux when the program runs from its build
// tree or another folder of its own: everything beside the executable. Linux installed under a
// prefix (`bin/torvex` beside `share/torvex/`): shipped files stay read-only in the prefix and
// the files the program writes go to the user's data folder.

#include <string>

namespace torvex::platform {

struct ProgramFiles {
    std::string shipped;  // help file and shipped skins, read only; host path, trailing separator
    std::string writable; // skins/ and currentskin.cfg; host path, trailing separator
    bool installed = false;
};

// The layout for an executable in `executableDir` (host path). `dataHome` is
// $XDG_DATA_HOME and `home` is $HOME; either may be empty.
ProgramFiles programFilesFor(const std::string& executableDir, const std::string& dataHome,
                             const std::string& home);

// The layout of the running program.
ProgramFiles programFiles();

} // namespace torvex::platform
