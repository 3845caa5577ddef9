/*
 * Parses a whole registry file's text line by line through RegistryLines, gathering each key's
 * values by lower-case path and merging repeated sections, then keeps each key's values sorted.
 * Lookups fold case and trailing separators, and count a key that only holds subkeys as present
 * but empty.
 */
#include "WineRegistryFile.h"

#include "platform/FileNames.h"
#include "platform/RegistryLines.h"

namespace torvex::platform {

WineRegistryFile WineRegistryFile::parse(std::string_view text, const std::string& fileName) {
    std::map<std::string, registrylines::KeyValues> keys;
    // A key named again adds to what its earlier sections hold, as Wine loads it.
    registrylines::RegistryLines lines(
        fileName, [&](const std::string& key) { return &keys.try_emplace(key).first->second; });
    // Splits on '\n'; a last line with no newline is still fed, and a trailing newline adds no
    // empty line: "a\nb" gives "a","b", while "a\n" gives only "a".
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.line(text.substr(start, end - start));
        start = end + 1;
    }
    lines.end();
    WineRegistryFile file;
    file.m_win64 = lines.win64();
    for (const auto& [key, values] : keys)
        file.m_keys.emplace(key, values.sorted());
    return file;
}

std::string WineRegistryFile::keyFor32BitView(std::string_view path) const {
    return registrylines::viewFor32Bit(path, m_win64);
}

std::optional<std::vector<WineRegistryFile::Value>>
WineRegistryFile::values(std::string_view keyPath) const {
    const std::string key = registrylines::withoutTrailingSeparators(lowered(keyPath));
    if (const auto found = m_keys.find(key); found != m_keys.end())
        return found->second;
    // Wine leaves out keys that only hold other keys.
    const std::string below = key + "\\";
    // The first path at or after "key\" begins with it only if a subkey exists: for "software"
    // absent but "software\wine" present, this returns an empty list.
    const auto next = m_keys.lower_bound(below);
    if (next != m_keys.end() && next->first.compare(0, below.size(), below) == 0)
        return std::vector<Value>{};
    return std::nullopt;
}

} // namespace torvex::platform
