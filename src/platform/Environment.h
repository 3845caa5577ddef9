#pragma once
// The process's environment, in the program's UTF-8.

#include <string>

namespace torvex::platform {

// The variable's value; empty when it is not set.
std::string environmentVariable(const char* name);

} // namespace torvex::platform
