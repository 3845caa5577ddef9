#pragma once
// The two ways the program ends, both with exit code 0. The window layer installs the real
// behaviour; tests install recorders.

#include <functional>

namespace torvex {

struct AppControl {
    // Posted to the event loop: the running handler finishes, then the loop stops.
    std::function<void()> requestQuit;
    // Ends the process from inside the running handler, after the normal clean-up.
    std::function<void()> endNow;
};

AppControl& appControl();

inline void requestQuit() {
    if (appControl().requestQuit)
        appControl().requestQuit();
}
inline void endNow() {
    if (appControl().endNow)
        appControl().endNow();
}

} // namespace torvex
