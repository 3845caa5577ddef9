#pragma once
// Start-up and the end of the program: the six windows, the ways of ending and the links
// between the windows.

#include "Tmainform.h"

#include <functional>

namespace torvex {

// Builds splash, mainform, aboutform, avpdirdlg, wizard and skinform in this order. Each global
// reference is set before its window's constructor runs, so a window's creation handler may
// use its own reference.
void createWindows();
// The same with the main window's services given (tests).
void createWindows(Tmainform::Services mainServices);

// The links between windows that none of them makes itself.
void connectWindows();

// Runs the work once the splash has first been drawn, after the drawing is on screen: what
// the main window needs and the splash does not (the font system, the program's icon) is
// made ready while the splash shows, not before it.
void afterSplashDrawn(std::function<void()> work);

// Destroys the windows in the reverse order and clears their references.
void destroyWindows();

// A quit request ends the event loop, nested modal loops included, once the running handler
// has returned; an immediate end destroys the windows and ends the process at once. Both exit
// with code 0.
void installAppControl();

} // namespace torvex
