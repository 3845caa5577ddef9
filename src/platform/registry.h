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

// The registry file of a Wine prefix (system.reg), in Wine's own text format, parsed whole
// (the program itself reads one key with WineRegistryKeyScan); never written.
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

// One key of a Wine registry text, found in a single pass over pieces of any size. Only the
// wanted key's lines are parsed and kept, so the time is linear in the text and the memory
// does not grow with it; damage elsewhere than in the file's header, its key names and the
// wanted key does not matter.
class WineRegistryKeyScan {
public:
    // keyPath as a 32-bit program names it; the file's arch decides the key read.
    WineRegistryKeyScan(std::string_view keyPath, std::string fileName);
    ~WineRegistryKeyScan();
    WineRegistryKeyScan(const WineRegistryKeyScan&) = delete;
    WineRegistryKeyScan& operator=(const WineRegistryKeyScan&) = delete;

    void feed(std::string_view piece);
    // The key's values as WineRegistryFile::values() gives them; nullopt when it is absent.
    // Throws SystemError naming the file and the line when the text is damaged.
    std::optional<std::vector<WineRegistryFile::Value>> finish();

private:
    std::string_view skipToKey(std::string_view piece);

    struct State;
    std::unique_ptr<State> m_state;
};

// Far above any prefix's system.reg; a larger file is refused rather than read.
constexpr std::uint64_t MaxWineRegistrySize = std::uint64_t(256) << 20;

// Linux: the values of one key of a Wine prefix's registry file (a host path), read with
// WineRegistryKeyScan. Only a regular file is read (a FIFO or device is refused, never waited
// on), and one larger than MaxWineRegistrySize is refused. Throws SystemError naming the file.
std::optional<std::vector<WineRegistryFile::Value>>
readWineRegistryKey(const std::string& registryFile, std::string_view keyPath);

// String values as a program reading them with the "A" functions gets them: UTF-16LE turned
// into 8-bit text (UTF-8, the file names' encoding on Linux). Other types are unchanged.
RegistryValue narrowRegistryValue(const RegistryValue& wide);

// A string value's text up to its first NUL; nullopt for other types.
std::optional<std::string> registryText(const RegistryValue& value);

} // namespace torvex::platform
