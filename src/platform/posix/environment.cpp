/*
 * Reads an environment variable, giving empty text when it is unset, so unset and empty look
 * alike.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace torvex::platform {

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace torvex::platform
