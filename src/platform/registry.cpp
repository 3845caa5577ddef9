#include "platform/registry.h"

namespace torvex::platform {

std::optional<std::string> registryText(const RegistryValue& value) {
    if (value.type != static_cast<std::uint32_t>(RegistryType::String) &&
        value.type != static_cast<std::uint32_t>(RegistryType::ExpandString))
        return std::nullopt;
    std::string text(value.data.begin(), value.data.end());
    return text.substr(0, text.find('\0'));
}

} // namespace torvex::platform
