#pragma once
// Finding the game's level folder: registry, then the shared configuration file, then the
// user. Plain C++: the main window provides the backup list and the dialog through SearchView.

#include "platform/PrefixSearch.h"

#include <string>

namespace torvex::gamedir {

class SearchView {
public:
    virtual ~SearchView() = default;
    // Points the backup list at a level folder and refreshes it.
    virtual void showBackupsOf(const std::string& levelDir) = 0;
    // Shows the game directory dialog modally, without presetting it.
    virtual void askForGameDir() = 0;
};

// Runs on every showing of the main window until it has once succeeded.
void searchGameDir(SearchView& view);

// Whether a Wine prefix (host path) holds the game: its registry has the game's key, or its
// shared configuration file names a folder that exists there. `problem` says what could not
// be read.
bool prefixHoldsGame(const std::string& prefix, std::string* problem = nullptr);

// What the prefix is chosen from: --prefix (`commandLinePrefix`) and the environment (WINEPREFIX,
// HOME, XDG_DATA_HOME, XDG_CONFIG_HOME).
platform::PrefixSettings prefixSettings(const std::string& commandLinePrefix);

// The prefix those settings lead to and how, without using or remembering it. Linux only; on
// Windows an empty choice.
platform::PrefixChoice decideGamePrefix(const platform::PrefixSettings& settings);

// Linux: decides the Wine prefix the program works in, from --prefix (`commandLinePrefix`),
// WINEPREFIX, the prefix remembered from the last run, and the places players keep prefixes,
// and remembers one the search found. Returns a line for the terminal saying which prefix and
// why. Windows: nothing to decide, returns nothing.
std::string chooseGamePrefix(const std::string& commandLinePrefix);

} // namespace torvex::gamedir
