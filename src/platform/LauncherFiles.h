#pragma once
// The launchers' own records of where they put a game: Steam's KeyValues text
// (libraryfolders.vdf, appmanifest_<app>.acf) and Heroic's JSON (gog_store/installed.json,
// GamesConfig/<appName>.json). These are other programs' files: each is read in one pass, in
// time linear in its size and memory bounded by what is kept, and a text nested deeper than
// MaxLauncherDepth or longer than MaxLauncherTokens tokens is read no further (what came before
// counts). No input makes the readers throw.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform {

// Far above any launcher's real file; a larger one is not read.
inline constexpr std::uint64_t MaxLauncherFileSize = std::uint64_t(1) << 20;
inline constexpr int MaxLauncherDepth = 32;
inline constexpr std::size_t MaxLauncherTokens = std::size_t(1) << 16;

// The library folders a Steam libraryfolders.vdf lists, in its order: the "path" entries of the
// current layout and the numbered entries of the old one. Only absolute paths: a Linux Steam
// writes "/mnt/games", a Windows one "D:\\SteamLibrary" (both forms are kept).
std::vector<std::string> steamLibraryFolders(std::string_view vdf);

// Steam numbers its apps and, in old files, its libraries: a name of digits only.
bool allDigits(std::string_view text);

// The "installdir" of an appmanifest_<app>.acf ("AppState" { "installdir" "..." }): the game's
// folder under the library's steamapps/common. nullopt when there is none or it would lead
// out of that folder.
std::optional<std::string> steamInstallDir(std::string_view acf);

struct HeroicGame {
    std::string appName;
    std::string installPath;
};
// The games of Heroic's gog_store/installed.json ({"installed": [{"appName", "install_path"}]}):
// every object that names both.
std::vector<HeroicGame> heroicInstalledGames(std::string_view json);

// The "winePrefix" of a Heroic GamesConfig/<appName>.json; nullopt when it names none.
std::optional<std::string> heroicWinePrefix(std::string_view json);

} // namespace torvex::platform
