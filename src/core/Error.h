#pragma once
// Unexpected failures (a folder that cannot be entered, a file that cannot be read or written)
// travel as exceptions up to the one place that reports them while an event is dispatched.

#include <stdexcept>
#include <string>

namespace torvex {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace torvex
