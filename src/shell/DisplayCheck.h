#pragma once
// Before the application object exists: where Torvex can show its windows. Without a window
// system Qt aborts with a message about reinstalling the application; Torvex says instead
// what is missing in one line and ends with NoDisplayExitStatus. Where X is there (also
// XWayland under a Wayland desktop) it comes up through X: the elliptic main window is cut out
// with X's shape, which Wayland has no counterpart of.

#include <string>

namespace torvex {

constexpr int NoDisplayExitStatus = 3;

struct DisplaySituation {
    std::string display;           // $DISPLAY
    std::string waylandDisplay;    // $WAYLAND_DISPLAY
    std::string platform;          // -platform argument, else $QT_QPA_PLATFORM
    bool platformArgument = false; // `platform` came from the command line
    bool waylandPlugin = false;    // Qt's Wayland platform plugin is installed
};

struct DisplayPlan {
    bool canStart = true;
    std::string platform; // QT_QPA_PLATFORM to set; empty: leave it as it is
    std::string message;  // the line to print when the program cannot start
};

DisplayPlan planDisplay(const DisplaySituation& situation);

// Reads the situation from the environment and the command line, and carries out the plan:
// sets QT_QPA_PLATFORM, or prints the line on standard error and returns false.
bool prepareDisplay(int argc, char** argv);

} // namespace torvex
