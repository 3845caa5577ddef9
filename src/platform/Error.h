#pragma once
// The program's one exception class: failures of operating-system calls, carrying the system's
// own reason, and every other unexpected failure (a folder that cannot be entered, a file that
// cannot be read or written, a picture that is not a bitmap). They travel up to the one place
// that reports them while an event is dispatched. It lives at the bottom layer so that every
// layer throws and catches the same class under the same name.

#include <stdexcept>

namespace torvex {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace torvex
