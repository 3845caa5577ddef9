#pragma once
// Copies of the game that the launchers' own records name, on both systems. Linux: Steam
// (appmanifest_3730.acf in every library), Heroic (native and Flatpak), and copies installed
// inside the players' prefixes where GOG's and Steam's installers put them. Windows: Steam (its
// folder from the registry, every library) and GOG (HKLM\Software\GOG.com\Games\*). Only
// folders that hold the game (GameFolder.h) are listed: a record left behind by a moved or
// removed copy names nothing.

#include "platform/PrefixSearch.h"

#include <string>
#include <vector>

namespace torvex::platform {

struct GameCopy {
    std::string folder; // the game's folder: a host path on Linux, a Windows path on Windows
    std::string prefix; // Linux: the prefix the launcher runs it in (host path), empty if none
    std::string where;  // for messages: "Steam library ~/.local/share/Steam, app 3730"
};

// Each copy once, in the order above. `prefixes` are the prefixes found on Linux
// (prefixCandidates), looked into for copies installed there; Windows ignores the arguments.
std::vector<GameCopy> launcherGameCopies(const std::string& home, const std::string& dataHome,
                                         const std::string& configHome,
                                         const std::vector<PrefixCandidate>& prefixes);

} // namespace torvex::platform
