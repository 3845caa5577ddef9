#pragma once
// The skin step of the main window's creation: puts the current skin's pictures on the window
// whose picture controls are named as the skin slots name them.

class QWidget;

namespace torvex::skin {

// For the running program's own files.
void startupSkinStep(QWidget& mainWindow);

} // namespace torvex::skin
