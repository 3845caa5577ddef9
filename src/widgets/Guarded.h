#pragma once
// The program's one net for errors: every place where the toolkit calls the program (a
// connection, a timer, an event function that does more than draw) enters through guarded(). An
// Error ends the handler and is reported right there, so that it never unwinds through the
// toolkit's own code, which does not expect exceptions and would leak or be left half-way. Code
// below catches only what it words for the player itself or what it survives.

#include "core/Messages.h"

#include <exception>
#include <utility>

namespace torvex {

// `handler` (a lambda), taking whatever arguments the signal passes, entered through the net.
template <class Handler> auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            reportException(std::current_exception());
        }
    };
}

// The same for a window's handler: it takes exactly the handler's arguments, so that a signal
// with more drops the rest.
template <class Window, class... Args>
auto guarded(Window* window, void (Window::*handler)(Args...)) {
    return [window, handler](Args... args) { guarded([&] { (window->*handler)(args...); })(); };
}

} // namespace torvex
