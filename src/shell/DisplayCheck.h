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
    // The line to print when the display chosen does not answer, which only connecting to it
    // can tell.
    std::string unreachable;
};

DisplayPlan planDisplay(const DisplaySituation& situation);

// Reads the situation from the environment and the command line, and carries out the plan:
// sets QT_QPA_PLATFORM, or prints the line on standard error and returns false.
bool prepareDisplay(int argc, char** argv);

// Held while the application object connects to the display. Where Qt cannot connect (a
// DISPLAY whose server is gone, a WAYLAND_DISPLAY no compositor answers on), it would abort
// with many lines; instead the plan's line is printed and the process ends with
// NoDisplayExitStatus. What Qt says on the way is held back until the connection stands, and
// passed on then.
class DisplayConnection {
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

private:
    bool m_holding;
};

} // namespace torvex
