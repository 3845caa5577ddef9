/*
 * Returns all nine shared globals to the initial values their declarations give.
 */
#include "Globals.h"

namespace torvex {

void resetGlobals() {
    GameDir.clear();
    LevelDir.clear();
    GameDirFound = false;
    ConfigFileName.clear();
    ProgramDir.clear();
    CopySucceeded = false;
    CurrentSkin.clear();
    DefaultSkinActive = false;
    SplashTicks = 0;
}

} // namespace torvex
