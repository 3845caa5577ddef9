#pragma once
// Where the launchers keep their own files in a player's home on Linux (host paths).

#include <string>
#include <vector>

namespace torvex::platform::posix {

// Steam's libraries: the native and Flatpak Steam's own folders and the further libraries that
// their libraryfolders.vdf lists, each once.
std::vector<std::string> steamLibraries(const std::string& home);

struct HeroicConfig {
    std::string folder; // .../heroic
    std::string name;   // "Heroic" or "Heroic (Flatpak)"
};
// Heroic Games Launcher's configuration folders that exist: native, then Flatpak.
std::vector<HeroicConfig> heroicConfigs(const std::string& home, const std::string& configHome);

} // namespace torvex::platform::posix
