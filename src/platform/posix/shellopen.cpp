// Placeholder until the desktop opener lands.
#include "platform/shellopen.h"

namespace torvex::platform {

int shellOpen(const std::string&) {
    return 2;
}

} // namespace torvex::platform
