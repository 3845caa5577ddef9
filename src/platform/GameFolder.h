#pragma once
// What makes a folder the game's. The 2000 CD install puts AvP.exe beside AvP_Rifs; Steam's and
// GOG's "Aliens versus Predator Classic 2000" ship AvP_Classic.exe (Steam's current build in
// bin) beside avp_rifs. Every route to the game ends here, so a stale record (a moved copy, a
// key left behind) is told apart from the game by what is on disk. Paths in program form; on
// Linux a path without a drive letter is a host path.

#include <optional>
#include <string>

namespace torvex::platform {

// The game's program files as a file list's mask: either name, in any case.
inline constexpr const char* GameProgramMask = "avp.exe;avp_classic.exe";

// Whether the folder holds the level folder avp_rifs (any case) and the game's program, beside
// it or in its bin folder.
bool isGameFolder(const std::string& folder);

// The game's folder for a chosen program file: its own folder, or the folder above when the
// program stands in a bin folder there; ends in a separator. nullopt when neither holds the game.
std::optional<std::string> gameFolderOfProgram(const std::string& programFile);

// The game's level folder: the game folder's avp_rifs, joined with exactly one separator
// whether or not the folder ends in one.
std::string levelDirOf(const std::string& gameDir);

} // namespace torvex::platform
