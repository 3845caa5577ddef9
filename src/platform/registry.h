#pragma once
// Read-only access to the registry: the real one on Windows, the Wine prefix's system.reg on
// Linux.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
// The same in the registry of a given Wine prefix (Linux); Windows has only its own.
std::unique_ptr<RegistryKey> openRegistryKeyIn(const std::string& prefix, RegistryRoot root,
                                               const std::string& subKey);

// The registry file of a Wine prefix (system.reg), in Wine's own text format. Parsed whole
// from text so that it can be read while Wine rewrites the file; never written.
class WineRegistryFile {
public:
    struct Value {
        std::string name;    // empty for the default value ("@")
        RegistryValue value; // strings as Wine stores them: UTF-16LE with their NUL
    };

    // Throws SystemError naming fileName and the line when the text is not a registry file.
    static WineRegistryFile parse(std::string_view text, const std::string& fileName);

    // "#arch=win64": a 32-bit program sees Software\Wow6432Node.
    bool isWin64() const { return m_win64; }

    // The key as a 32-bit program names it, in this file's view.
    std::string keyFor32BitView(std::string_view path) const;

    // A key's values sorted by name without regard to case, the default value first; nullopt
    // when the key is absent. Keys compare without regard to case; a key that only holds
    // other keys exists with no values.
    std::optional<std::vector<Value>> values(std::string_view keyPath) const;

private:
    bool m_win64 = false;
    std::map<std::string, std::vector<Value>> m_keys; // by lower-case path
};

// String values as a program reading them with the "A" functions gets them: UTF-16LE turned
// into 8-bit text (UTF-8, the file names' encoding on Linux). Other types are unchanged.
RegistryValue narrowRegistryValue(const RegistryValue& wide);

// A string value's text up to its first NUL; nullopt for other types.
std::optional<std::string> registryText(const RegistryValue& value);

} // namespace torvex::platform
