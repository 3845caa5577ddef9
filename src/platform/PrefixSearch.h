#pragma once
// Which Wine prefix the game lives in, on Linux. A player who starts Torvex from the desktop
// menu has no WINEPREFIX, so the program looks where players' prefixes are kept and where the
// launchers record their copies of the game, and remembers the prefix that held the game.
// Windows has no prefix: everything here answers "none" there.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform {

struct PrefixCandidate {
    std::string path;  // host path of the prefix
    std::string where; // for messages: "~/.wine", "Steam library /mnt/games/SteamLibrary"...
};

// The places a player's prefixes are kept, in the order they are tried:
//   ~/.wine;
//   every Steam library's steamapps/compatdata/<app>/pfx, apps in numeric order; the libraries
//     are ~/.local/share/Steam, ~/.steam/steam, the Flatpak Steam's
//     (~/.var/app/com.valvesoftware.Steam/.local/share/Steam and .../data/Steam), and those
//     that their steamapps/libraryfolders.vdf (or config/libraryfolders.vdf) lists;
//   Lutris: the `prefix:` of each game in ~/.config/lutris/games/*.yml and
//     $XDG_DATA_HOME/lutris/games/*.yml, then the folders of ~/Games;
//   Bottles: $XDG_DATA_HOME/bottles/bottles/* and the Flatpak Bottles' bottles;
//   Heroic: the winePrefix of each game in $XDG_CONFIG_HOME/heroic/GamesConfig/*.json and the
//     Flatpak Heroic's, then ~/Games/Heroic/Prefixes/default/* and ~/Games/Heroic/Prefixes/*;
//   PlayOnLinux: ~/.PlayOnLinux/wineprefix/*.
// Only folders that look like a prefix (system.reg or drive_c) are listed, each once however
// many routes lead to it. Folders that cannot be read are skipped.
std::vector<PrefixCandidate> prefixCandidates(const std::string& home, const std::string& dataHome,
                                              const std::string& configHome);

// Whether the prefix holds the game: its registry has `registryKey` whose first value names a
// folder that holds the game (GameFolder.h), or the shared configuration file (`configFile`, a path
// on the prefix's drives such as "C:\windows\Morvaneutil.cfg") names on its first line a folder
// that exists there. A prefix whose files cannot be read, or whose key names a folder without the
// game, does not hold it.
struct GameCheck {
    bool holdsGame = false;
    std::string problem; // a file that could not be read, a key naming no game; may come with
                         // holdsGame when the other route found it
};
GameCheck prefixHoldsGame(const std::string& prefix, const std::string& registryKey,
                          const std::string& configFile);

struct PrefixChoice {
    enum class From {
        CommandLine, // --prefix
        Environment, // WINEPREFIX
        Remembered,  // the prefix that held the game last time
        Found,       // the first place that holds the game, or a launcher's copy of it
        Default,     // nothing holds the game: ~/.wine, as Wine itself would use
    };
    From from = From::Default;
    std::string path;
    std::string where;                 // as in PrefixCandidate
    std::string gameDir;               // a launcher's copy of the game (host path), if that
                                       // is what was found
    std::vector<std::string> looked;   // the places searched, in order ("~/.wine", ...)
    std::vector<std::string> problems; // prefixes that could not be read, with the reason
    bool shouldRemember = false;       // found by the search: keep it for next time
};

struct PrefixSettings {
    std::string commandLine; // --prefix, empty when not given
    std::string environment; // WINEPREFIX, empty when not set
    std::string home;
    std::string dataHome;   // $XDG_DATA_HOME (empty: ~/.local/share)
    std::string configHome; // $XDG_CONFIG_HOME (empty: ~/.config)
};

// --prefix, then WINEPREFIX, then the remembered prefix if it still holds the game, then the
// first candidate that does, then the first copy a launcher records (GameCopies.h; its prefix,
// or ~/.wine for a copy that has none yet), else ~/.wine. Windows: an empty choice.
PrefixChoice choosePrefix(const PrefixSettings& settings,
                          const std::function<GameCheck(const std::string&)>& holdsGame);

// The file that keeps the prefix between runs: $XDG_CONFIG_HOME/torvex/prefix.
std::string rememberedPrefixFile(const std::string& home, const std::string& configHome);
// Its prefix, or empty when there is none or it cannot be read.
std::string readRememberedPrefix(const std::string& file);
// Writes it atomically, making the folder when needed; throws Error.
void rememberPrefix(const std::string& file, const std::string& prefix);

// The prefix the program works in from now on, and how it was chosen (for messages).
void useWinePrefix(const PrefixChoice& choice);
// That choice; null before useWinePrefix, and on Windows.
const PrefixChoice* winePrefixChoice();

// A list in a message, one indented line each, at most `shown` of them and then "and N more":
// a box must fit on the screen however many prefixes a home holds.
inline constexpr std::size_t MaxPlacesShown = 3;
std::string boundedList(const std::vector<std::string>& lines, std::size_t shown);
// What the program tells a player whose game was not found in the registry: which prefix it
// looked in, how that was chosen, what is wrong with it, and how to give another one. Empty on
// Windows.
std::string winePrefixReport();

} // namespace torvex::platform
