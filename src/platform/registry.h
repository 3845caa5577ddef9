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
    // The value enumerated first (index 0); nullopt when the key holds none. Cheaper than
    // valueNames() and value() where a key holds many values: only this one is kept.
    virtual std::optional<RegistryValue> firstValue() = 0;
};

// Opens a key of HKEY_LOCAL_MACHINE for reading, as a 32-bit program sees it. Null when it is
// absent or refused.
std::unique_ptr<RegistryKey> openMachineKey(const std::string& subKey);
// The same in the registry of a given Wine prefix (Linux); Windows has only its own.
std::unique_ptr<RegistryKey> openMachineKeyIn(const std::string& prefix, const std::string& subKey);

// One value of a key of a Wine prefix's registry file.
struct WineRegistryValue {
    std::string name;    // empty for the default value ("@")
    RegistryValue value; // strings as Wine stores them: UTF-16LE with their NUL
};

// One key of a Wine registry text, found in a single pass over pieces of any size. The key's
// lines are found the way grep finds a line: by searching the text for the key's name (without
// regard to ASCII case), not by looking at each line; only the lines that name it and the
// key's values are parsed, so the time is linear in the text and the memory does not grow with
// it, and damage elsewhere than in the file's header, the lines that name the key and the
// key's values does not matter. A key written in several sections is read as Wine loads it:
// the sections merged, a later value replacing an earlier one of the same name, so the whole
// text is read. The name is found as Wine writes it, printable ASCII as itself; a name that
// spells such a character as an escape (\x0041) is not the key.
class WineRegistryKeyScan {
public:
    // What is kept of the key's values: all of them, or only the one Wine enumerates first,
    // whose data alone is decoded (the others' names are read to find it).
    enum class Keep { All, First };

    // keyPath as a 32-bit program names it; the file's arch decides the key read.
    WineRegistryKeyScan(std::string_view keyPath, std::string fileName, Keep keep = Keep::All);
    ~WineRegistryKeyScan();
    WineRegistryKeyScan(const WineRegistryKeyScan&) = delete;
    WineRegistryKeyScan& operator=(const WineRegistryKeyScan&) = delete;

    void feed(std::string_view piece);
    // The key's values sorted by name without regard to case, the default value first, as Wine
    // enumerates them (with Keep::First, the first of them alone); nullopt when the key is
    // absent (a key that only holds other keys exists, with no values). Throws Error
    // naming the file and the line when the text is damaged.
    std::optional<std::vector<WineRegistryValue>> finish();

private:
    std::string_view skipToKey(std::string_view piece);
    std::string_view skipLine(std::string_view piece);

    struct State;
    std::unique_ptr<State> m_state;
};

// Far above any prefix's system.reg; a larger file is refused rather than read.
constexpr std::uint64_t MaxWineRegistrySize = std::uint64_t(256) << 20;

// Linux: the values of one key of a Wine prefix's registry file (a host path), read with
// WineRegistryKeyScan. Only a regular file is read (a FIFO or device is refused, never waited
// on), and one larger than MaxWineRegistrySize is refused. Throws Error naming the file.
std::optional<std::vector<WineRegistryValue>>
readWineRegistryKey(const std::string& registryFile, std::string_view keyPath,
                    WineRegistryKeyScan::Keep keep = WineRegistryKeyScan::Keep::All);

// String values as a program reading them with the "A" functions gets them: UTF-16LE turned
// into 8-bit text (UTF-8, the file names' encoding on Linux). Other types are unchanged.
RegistryValue narrowRegistryValue(const RegistryValue& wide);

// A string value's text up to its first NUL; nullopt for other types.
std::optional<std::string> registryText(const RegistryValue& value);

} // namespace torvex::platform
