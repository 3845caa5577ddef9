/*
 * Gives the main window the skin step with the running program's own files.
 */
#include "SkinStartup.h"

#include "SkinLoader.h"

namespace torvex::skin {

void startupSkinStep(QWidget& mainWindow) {
    startupSkinStep(mainWindow, platform::programFiles());
}

} // namespace torvex::skin
