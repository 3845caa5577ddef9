#pragma once
// The game folder the player chose last in the dialog, kept for this user. It comes first in
// the search, before the registry and the launchers, until the player chooses again: with two
// copies of the game, the one chosen is the one used.

#include <optional>
#include <string>

namespace torvex::gamedir {

// This user's file (host path): gamedir.cfg in the user's settings folder.
std::string rememberedGameDirFile();

struct KeptGameDir {
    std::string folder; // as the dialog gave it, ending in a separator
    std::string prefix; // Linux: the Wine prefix it was chosen in; empty on Windows
};
// The file's content; nullopt when none is kept or it cannot be read.
std::optional<KeptGameDir> keptGameDir();
// Whether the kept folder holds the game, looked up in the prefix it was chosen in (a host
// path, which needs no prefix, is looked up as it is).
bool holdsGame(const KeptGameDir& kept);

// The folder kept for this user while it holds the game and belongs to the prefix in use (or
// needs none); nullopt otherwise.
std::optional<std::string> rememberedGameDir();

// Keeps the folder for this user, with the prefix in use; throws Error when it cannot.
void rememberGameDir(const std::string& folder);

} // namespace torvex::gamedir
