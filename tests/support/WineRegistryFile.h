#pragma once
// The whole of a Wine prefix's registry file, parsed at once. The program reads one key with
// WineRegistryKeyScan; this parse is the reference the tests and the fuzz harness hold the scan
// to, and is not part of the program.

#include "platform/registry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform {

class WineRegistryFile {
public:
    using Value = WineRegistryValue;

    // Throws Error naming fileName and the line when the text is not a registry file.
    static WineRegistryFile parse(std::string_view text, const std::string& fileName);

    // The key as a 32-bit program names it, in this file's view.
    std::string keyFor32BitView(std::string_view path) const;

    // A key's values (of all its sections, merged) sorted by name without regard to case, the
    // default value first; nullopt when the key is absent. Keys compare without regard to case; a
    // key that only holds other keys exists with no values.
    std::optional<std::vector<Value>> values(std::string_view keyPath) const;

private:
    bool m_win64 = false;
    std::map<std::string, std::vector<Value>> m_keys; // by lower-case path
};

} // namespace torvex::platform
