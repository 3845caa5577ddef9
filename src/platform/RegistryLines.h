#pragma once
// The lines of a Wine registry file read in order: the header, the file's options, key lines
// and the values of the keys that are wanted. Both the one-key scan and the whole-file parse
// read through this, so the two cannot disagree on what a line means.

#include "platform/RegistryText.h"
#include "platform/registry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvex::platform::registrylines {

std::string withoutTrailingSeparators(std::string key);
// The key a 32-bit program sees for `path` in a file with or without "#arch=win64".
std::string viewFor32Bit(std::string_view path, bool win64);

// Values of one key in the order they came; a name given again keeps its first spelling and
// its last data, as Wine does. Names are looked up by their lower-case form, so a key of many
// values is read in linear time. With firstOnly, only the value Wine enumerates first is kept,
// so the memory does not grow with the key.
class KeyValues {
public:
    explicit KeyValues(bool firstOnly = false) : m_firstOnly(firstOnly) {}
    // Whether a value of this name would be kept: when not, its data need not be read.
    bool wants(std::string_view name) const;
    void add(WineRegistryValue value);
    // Sorted as Wine enumerates them: by name without regard to case, the default value first.
    std::vector<WineRegistryValue> sorted() const;

private:
    bool m_firstOnly;
    std::string m_firstLowered;
    std::vector<WineRegistryValue> m_values;
    std::unordered_map<std::string, std::size_t> m_index;
};

// Every line the reader does not skip goes through here once; a key's values are parsed only
// when the key is wanted.
class RegistryLines {
public:
    // Called with each key's lower-case path; returns where its values go, or null to skip them.
    using KeyTarget = std::function<KeyValues*(const std::string& key)>;

    RegistryLines(const std::string& fileName, KeyTarget target)
        : m_fileName(fileName), m_target(std::move(target)) {}

    bool win64() const { return m_win64; }
    // Whether the next line is needed whole. Others only need their start (up to a key name).
    bool wantsWholeLine() const { return !m_header || m_key != nullptr; }
    // Inside a key that is not wanted, only a line that starts a key matters.
    bool skipsToNextKey() const { return m_header && m_inKey && m_key == nullptr && !m_inHex; }
    void skipLines(std::size_t count) { m_number += count; }

    void line(std::string_view line);
    // A key line too long to be kept whole, whose name does not end in `start`, the part kept:
    // a name that long is no key that is looked for, but may be below one.
    void longKeyLine(std::string_view start);
    // Throws when the text ended where it may not.
    void end();
    // Throws Error naming the line that comes next.
    [[noreturn]] void failLine(const std::string& reason) const;

private:
    void value(registrytext::LineParser& parser, char lead);
    void continueHex(std::string_view line);

    const std::string& m_fileName;
    KeyTarget m_target;
    std::size_t m_number = 0;
    bool m_header = false;
    bool m_win64 = false;
    bool m_inKey = false;
    KeyValues* m_key = nullptr;
    WineRegistryValue m_pending;
    bool m_inHex = false;    // in hex data whose lines end in a backslash
    bool m_skipHex = false;  // that data is not kept, only its end looked for
    std::string m_continued; // that data so far
    std::size_t m_hexLine = 0;
};

} // namespace torvex::platform::registrylines
