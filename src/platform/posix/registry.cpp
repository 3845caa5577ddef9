// Placeholder until the system.reg reader lands.
#include "platform/registry.h"

namespace torvex::platform {

std::unique_ptr<RegistryKey> openRegistryKey(RegistryRoot, const std::string&) {
    return nullptr;
}

} // namespace torvex::platform
