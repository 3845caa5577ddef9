#pragma once
// Program-wide state shared by the windows. The program runs on one thread, so plain globals
// are enough; tests reset them with resetGlobals().

#include <string>

namespace torvex {

// Game location (Windows-form paths).
inline std::string GameDir;
inline std::string LevelDir;
inline bool GameDirFound = false;
inline std::string ConfigFileName;

// The executable's folder with its trailing separator.
inline std::string ProgramDir;

// Result of the last file copy made by a level copy or a restore.
inline bool CopySucceeded = false;

// Skins.
inline std::string CurrentSkin;
inline bool DefaultSkinActive = false;

// Timer ticks the splash screen has seen.
inline int SplashTicks = 0;

void resetGlobals();

} // namespace torvex
