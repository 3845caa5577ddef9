#pragma once
// Failures of operating-system calls, carrying the system's own reason.

#include <stdexcept>
#include <string>

namespace torvex::platform {

class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace torvex::platform
