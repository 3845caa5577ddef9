#pragma once

#include <string>

namespace torvex::platform {

// Opens a file or address with its default action, as the Windows shell does. The result
// follows the shell's convention: greater than 32 is success.
int shellOpen(const std::string& target);

} // namespace torvex::platform
