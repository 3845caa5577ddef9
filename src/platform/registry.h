#pragma once
// Read-only access to the registry: the real one on Windows, the Wine prefix's system.reg on
// Linux.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvex::platform {

enum class RegistryRoot { LocalMachine };

// Value types, numbered as Windows numbers them.
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
};

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // Value names in the registry's enumeration order.
    virtual std::vector<std::string> valueNames() = 0;
    virtual std::optional<RegistryValue> value(const std::string& name) = 0;
};

// Opens a key for reading, as a 32-bit program sees it. Null when it is absent or refused.
std::unique_ptr<RegistryKey> openRegistryKey(RegistryRoot root, const std::string& subKey);

// A string value's text up to its first NUL; nullopt for other types.
std::optional<std::string> registryText(const RegistryValue& value);

} // namespace torvex::platform
