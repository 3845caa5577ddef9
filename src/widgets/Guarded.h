#pragma once
// Window handlers are entered through this wrapper: an error ends the handler and is reported
// right there, so that it never unwinds through the toolkit's own code, which does not expect
// exceptions and would leak or be left half-way.

#include "core/Messages.h"

#include <exception>

namespace torvex {

template <class Window, class... Args>
auto guarded(Window* window, void (Window::*handler)(Args...)) {
    return [window, handler](Args... args) {
        try {
            (window->*handler)(args...);
        } catch (...) {
            reportException(std::current_exception());
        }
    };
}

} // namespace torvex
