#pragma once
// Finding the game's level folder. First the folder the player chose last in the dialog, then
// the game's install records (its registry key, then the launchers' own records of Steam's,
// GOG's and Heroic's copies): found that way, the start shows no message. Only when none of
// these names a folder that holds the game does the search go the old way: the registry's
// box, the shared configuration file, then the user. Plain C++: the main window provides the
// backup list and the dialog through SearchView.

#include "platform/PrefixSearch.h"

#include <string>
#include <vector>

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

// GameDir := folder, and LevelDir its level folder: the one place LevelDir is made.
void setGameDir(const std::string& folder);

// The shared configuration file's text with its line 1 replaced by `line`, every later line
// kept byte for byte: other programs share the file and keep their own lines there.
std::string replaceFirstLine(const std::string& text, const std::string& line);
// Writes `folder` as line 1 of ConfigFileName that way; throws Error when it cannot (a
// file too large to be one, a Windows folder the user may not write).
void writeSharedConfigFile(const std::string& folder);
// Whether there is a Windows folder to keep the shared configuration file in: on Linux a
// prefix, which a game the launchers run from the Linux disk may not have.
bool canHoldSharedConfigFile();

// Where the game was found without asking anyone, and how.
struct GameLocation {
    enum class Route {
        None,     // not found: the old sequence of boxes follows
        Chosen,   // the folder the player chose last in the dialog
        Registry, // the game's registry key
        Launcher, // a launcher's record (Steam, GOG, Heroic, an installer's folder in a prefix)
    };
    Route route = Route::None;
    std::string gameDir;               // program form, as GameDir takes it
    std::string how;                   // "the game's registry key", "Steam library ~/..., app 3730"
    std::vector<std::string> problems; // records that named no game, files that could not be read
};

// The player's last choice, then the registry key, then the launchers' copies (the one in the
// prefix in use first); each must name a folder that holds the game. Reads only, shows nothing.
GameLocation locateGame();

// A game folder as the player knows it: a folder of the Linux disk as it is, a folder on a
// prefix's drive followed by where it is on the host.
std::string shownFolder(const std::string& folder);

// What the game directory dialog shows of where the game is and how it was found, in lines.
std::string gameLocationDetails();

// Whether a Wine prefix (host path) holds the game: its registry has the game's key naming a
// folder that holds the game, or its shared configuration file names a folder that exists
// there, with what could not be read.
platform::GameCheck prefixHoldsGame(const std::string& prefix);

// What the prefix is chosen from: --prefix (`commandLinePrefix`) and the environment (WINEPREFIX,
// HOME, XDG_DATA_HOME, XDG_CONFIG_HOME).
platform::PrefixSettings prefixSettings(const std::string& commandLinePrefix);

// --prefix as the player typed it: "~/" is the home folder (a shell leaves it alone inside
// quotes), a relative path is taken from `currentFolder`, and a Steam compatdata/<app> folder
// means the pfx folder inside it, which is the prefix.
struct GivenPrefix {
    std::string path;
    std::string note; // said when the pfx folder was taken
};
GivenPrefix givenPrefix(const std::string& typed, const std::string& home,
                        const std::string& currentFolder);

// The prefix those settings lead to and how, without using or remembering it: --prefix,
// WINEPREFIX, the prefix of the folder the player chose last in the dialog while it holds the
// game, then platform::choosePrefix. Linux only; on Windows an empty choice.
platform::PrefixChoice decideGamePrefix(const platform::PrefixSettings& settings);

// "using the Wine prefix PATH (how it was chosen)", as the terminal and --find-prefix say it.
std::string usingPrefixLine(const platform::PrefixChoice& choice);

// Linux: decides the Wine prefix the program works in and remembers one the search found.
// Returns a line for the terminal saying which prefix and why. Windows: nothing to decide,
// returns nothing.
std::string chooseGamePrefix(const std::string& commandLinePrefix);

// The folder the game directory dialog opens in when the program has not set it: the player's
// home on Linux when there is no prefix to browse; empty for the working directory.
std::string dialogStartFolder();

} // namespace torvex::gamedir
