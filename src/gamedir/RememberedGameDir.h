#pragma once
// The game folder chosen in the dialog, kept for this user alone when the shared configuration
// file cannot be written (a standard user may not write the Windows folder). The search finds
// it after its own routes, so a folder the shared file names still comes first.

#include <optional>
#include <string>

namespace torvex::gamedir {

// This user's file (host path): gamedir.cfg in the user's settings folder.
std::string rememberedGameDirFile();

// The folder kept for this user, ending in a separator as the dialog gives it; nullopt when
// none is kept, when it was kept in another Wine prefix, or when it no longer exists.
std::optional<std::string> rememberedGameDir();

// Keeps the folder for this user; throws SystemError when it cannot.
void rememberGameDir(const std::string& folder);

} // namespace torvex::gamedir
