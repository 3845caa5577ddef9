#pragma once
// Start-up and the end of the program: the six windows, the ways of ending and the links
// between the windows.
//
// Each window is given what it asks of the rest of the program as its constructor's Services:
// the links between windows are made here, where the windows are made, and tests hand in
// their own. Only the standard services reach the other windows through their references.
//
// Start-up, in order:
// 1. main(): the command line (answered without a display), the display check, the Wine
//    prefix; then the application object.
// 2. createWindows(): splash, mainform, aboutform, avpdirdlg, wizard, skinform, each creation
//    handler inside its constructor (the main window's loads the skin and fills the lists). A
//    box opened here runs an event loop of its own, so nothing may tick yet.
// 3. splash->run() shows the splash and starts its timer, and the event
//    loop runs. afterSplashDrawn() loads the font system and the icon once the splash's first
//    picture is on screen; tick 45 shows the main window, whose showing runs the game search.
// What keeps the splash quick: nothing measures text before it is drawn (group titles are given
// when their window is first shown, setTitleWhenShown; radio rows and the wizard's and the
// directory dialog's texts are laid out on first show), pictures are read with their format
// named, and built-in pictures are decoded when first drawn. Work added before the splash is
// on screen is measured with bench/startup_bench first.

#include "Tmainform.h"

#include <functional>

namespace torvex {

// Builds splash, mainform, aboutform, avpdirdlg, wizard and skinform in this order. Each global
// reference is set before its window's constructor runs, so a window's creation handler may
// use its own reference.
void createWindows();
// The same with the main window's services given (tests).
void createWindows(Tmainform::Services mainServices);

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
