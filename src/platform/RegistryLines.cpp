/*
 * Reads a Wine registry text file line by line into per-key value stores that a target callback
 * picks. line checks the header first, then sorts each line into comment, option, key header or
 * value; a key header asks m_target for a KeyValues to fill, and while that is null the key's
 * values are passed over. Hex data spread over backslash-ended lines is gathered across calls and
 * finished in continueHex, so end must follow the last line. KeyValues keeps either every value by
 * lowered name or only the one whose lowered name sorts first.
 */
#include "platform/RegistryLines.h"

#include "platform/FileNames.h"

#include <algorithm>

namespace torvex::platform::registrylines {

using registrytext::LineParser;

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The prefix must already be lower case, since only the text's head is lowered; "SOFTWARE\Foo"
    // starts with "software\".
    return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// Nearly every key name is plain ASCII whose only escapes are doubled backslashes: such a name
// is read here directly, in lower case, and the rest (and a name cut off) go through the full
// unescaping.
std::optional<std::string> plainKeyName(std::string_view rest) {
    // Returns the lowered name up to the first ']' when it has only ASCII bytes and doubled
    // backslashes, so [Software\\Wine] gives software\wine; a single backslash escape, a byte from
    // 0x80 up, or no ']' returns nullopt.
    std::string name;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == ']')
            return name;
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        if (c == '\\') {
            if (i + 1 >= rest.size() || rest[i + 1] != '\\')
                return std::nullopt;
            ++i;
        }
        name += lowerAscii(c);
    }
    return std::nullopt;
}

} // namespace

std::string withoutTrailingSeparators(std::string key) {
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

// In a win64 file a path under Software moves to the 32-bit view by inserting \Wow6432Node after
// its first eight characters, keeping the caller's case: Software\Foo becomes
// Software\Wow6432Node\Foo. A path already in that view, one outside Software, or any path of a
// 32-bit file is returned unchanged.
std::string viewFor32Bit(std::string_view path, bool win64) {
    std::string result(path);
    if (!win64)
        return result;
    const std::string key = lowered(path);
    if (key != "software" && !startsWithIgnoringCase(key, "software\\"))
        return result;
    if (key == "software\\wow6432node" || startsWithIgnoringCase(key, "software\\wow6432node\\"))
        return result;
    return result.substr(0, 8) + "\\Wow6432Node" + result.substr(8);
}

// In first-only mode a name is wanted while nothing is held or while its lowered form sorts at or
// before the held one, byte by byte as unsigned; with "path" held, "Path" and "pa" are wanted and
// "zz" is not.
bool KeyValues::wants(std::string_view name) const {
    if (!m_firstOnly || m_values.empty())
        return true;
    // lowered(name) <= m_firstLowered, without making the lowered copy for every value.
    const std::size_t common = std::min(name.size(), m_firstLowered.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(lowerAscii(name[i]));
        const auto b = static_cast<unsigned char>(m_firstLowered[i]);
        if (a != b)
            return a < b;
    }
    return name.size() <= m_firstLowered.size();
}

void KeyValues::add(WineRegistryValue value) {
    if (m_firstOnly) {
        std::string name = lowered(value.name);
        if (m_values.empty() || name < m_firstLowered) {
            m_values.assign(1, std::move(value));
            m_firstLowered = std::move(name);
        } else if (name == m_firstLowered) {
            // An equal name in any case keeps the first spelling and takes only the newer data.
            m_values.front().value = std::move(value.value);
        }
        return;
    }
    // The first spelling and position of each lowered name are kept; a later duplicate in any case
    // only replaces the data.
    const auto [at, added] = m_index.try_emplace(lowered(value.name), m_values.size());
    if (added)
        m_values.push_back(std::move(value));
    else
        m_values[at->second].value = std::move(value.value);
}

std::vector<WineRegistryValue> KeyValues::sorted() const {
    if (m_firstOnly)
        return m_values;
    // Orders by lowered name, pairing each with its position so the stored values are copied in
    // that order.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(m_values.size());
    for (const auto& [name, position] : m_index)
        order.emplace_back(name, position);
    std::sort(order.begin(), order.end());
    std::vector<WineRegistryValue> result;
    result.reserve(order.size());
    for (const auto& entry : order)
        result.push_back(m_values[entry.second]);
    return result;
}

void RegistryLines::line(std::string_view line) {
    // Counts every line, skipped ones included, and hands the count to the parser for its
    // messages.
    ++m_number;
    // A CRLF ending is stripped so files written on Windows parse the same.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // While hex data goes on, the whole line belongs to it and is not read as a key or value.
    if (m_inHex) {
        continueHex(line);
        return;
    }
    LineParser parser(line, m_number, m_fileName);
    if (!m_header) {
        if (line.empty())
            return;
        // Blank lines before the header are allowed; the first other line need only begin with the
        // header text.
        if (line.substr(0, 23) != "WINE REGISTRY Version 2")
            parser.fail("not a Wine registry file (WINE REGISTRY Version 2)");
        m_header = true;
        return;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == ';')
        return;
    parser.skip(first);
    const char lead = line[first];
    if (lead == '#') {
        // Options of the file before its first key; #time, #class and #link of a key.
        if (!m_inKey && parser.rest() == "#arch=win64")
            m_win64 = true;
        return;
    }
    if (lead == '[') {
        parser.skip(1);
        m_inKey = true;
        // Plain names take the fast path; any other name is unescaped up to ']', decoded from
        // UTF-16 and lowered, so m_target sees a lowered name either way.
        const std::optional<std::string> plain = plainKeyName(parser.rest());
        m_key = m_target(plain ? *plain
                               : lowered(registrytext::utf16ToUtf8(parser.escapedString(']'))));
        return;
    }
    // Before any key, a line that is neither a value nor a key fails as unrecognised, and a value
    // line fails as outside a key.
    if (!m_inKey) {
        if (lead != '@' && lead != '"')
            parser.fail("unrecognised line");
        parser.fail("value outside a key");
    }
    if (m_key != nullptr)
        value(parser, lead);
}

// Reads only the start of a key line: the plain ASCII head of the name is lowered, an escaped
// backslash or bracket keeps its character, and the first byte from 0x80 up or any other escape
// ends it. The following values go to the key m_target returns.
void RegistryLines::longKeyLine(std::string_view start) {
    ++m_number;
    m_inKey = true;
    // The name as far as it is plain ASCII, marked with a character no wanted name holds, so
    // that it is taken for no key but what it begins with.
    std::string name;
    const std::size_t open = start.find('[');
    for (std::size_t i = open + 1; i < start.size(); ++i) {
        const char c = start[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            break;
        if (c == '\\') {
            if (i + 1 >= start.size() ||
                (start[i + 1] != '\\' && start[i + 1] != '[' && start[i + 1] != ']'))
                break;
            ++i;
        }
        name += lowerAscii(start[i]);
    }
    name += '\0';
    m_key = m_target(name);
}

// Called once after the last line, so hex data still open and a file that never showed its header
// are reported here.
void RegistryLines::end() {
    if (m_inHex)
        LineParser({}, m_number, m_fileName).fail("hex data cut off");
    if (!m_header)
        LineParser({}, m_number, m_fileName).fail("empty file, not a Wine registry file");
}

// Reports at the line after the last one counted, which is the line about to be read.
void RegistryLines::failLine(const std::string& reason) const {
    LineParser({}, m_number + 1, m_fileName).fail(reason);
}

void RegistryLines::value(LineParser& parser, char lead) {
    if (lead != '@' && lead != '"')
        parser.fail("unrecognised line");
    WineRegistryValue value;
    parser.skip(1);
    if (lead == '"') {
        // Nearly every name is ASCII without escapes, which unescaping leaves as it is.
        const std::string_view rest = parser.rest();
        const std::size_t end = rest.find_first_of("\"\\");
        if (end != std::string_view::npos && rest[end] == '"' &&
            std::all_of(rest.begin(), rest.begin() + std::ptrdiff_t(end),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            value.name.assign(rest.substr(0, end));
            // Skipping end + 1 moves past the closing quote, onto the '='.
            parser.skip(end + 1);
        } else {
            value.name = registrytext::utf16ToUtf8(parser.escapedString('"'));
        }
    }
    if (!parser.take("="))
        parser.fail("'=' expected after the value name");
    // An unwanted value is dropped before its data is parsed; hex data is marked as skipped so its
    // further lines are consumed without parsing.
    if (!m_key->wants(value.name)) {
        // Only hex data goes on over further lines, which are passed over with it.
        const std::string_view rest = parser.rest();
        if (rest.substr(0, 4) == "hex:" || rest.substr(0, 4) == "hex(") {
            m_hexLine = m_number;
            m_inHex = true;
            m_skipHex = true;
            continueHex(rest);
        }
        return;
    }

    RegistryValue& data = value.value;
    auto stringValue = [&](RegistryType type) {
        data.type = static_cast<std::uint32_t>(type);
        data.data = registrytext::utf16Bytes(parser.escapedString('"'));
    };
    // A bare quote and str: both give a plain string; str(2) and str(7) keep their expand and
    // multi-string types, all stored as UTF-16 bytes.
    if (parser.take("\"")) {
        stringValue(RegistryType::String);
    } else if (parser.take("str:\"")) {
        stringValue(RegistryType::String);
    } else if (parser.take("str(2):\"")) {
        stringValue(RegistryType::ExpandString);
    } else if (parser.take("str(7):\"")) {
        stringValue(RegistryType::MultiString);
    } else if (parser.take("dword:")) {
        const std::uint32_t dword = parser.hexNumber(8, "dword");
        if (!parser.atEnd())
            parser.fail("bad dword");
        data.type = static_cast<std::uint32_t>(RegistryType::Dword);
        // Stored little-endian: dword:12345678 gives the bytes 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8)
            data.data.push_back(static_cast<unsigned char>(dword >> shift));
    } else if (const bool typed = parser.take("hex("); typed || parser.take("hex:")) {
        data.type = static_cast<std::uint32_t>(RegistryType::Binary);
        // hex(N): reads type N in hex, so hex(2): is an expand string written as bytes; a plain
        // hex: stays binary.
        if (typed) {
            data.type = parser.hexNumber(8, "value type");
            if (!parser.take("):"))
                parser.fail("bad value type");
        }
        // The value waits in m_pending until continueHex meets a line without a trailing
        // backslash; m_hexLine keeps the first line so that errors in the joined data point there.
        m_pending = std::move(value);
        m_hexLine = m_number;
        m_continued.clear();
        m_inHex = true;
        continueHex(parser.rest());
        return;
    } else {
        parser.fail("unknown value type");
    }
    m_key->add(std::move(value));
}

// Long hex data goes on over lines that end in a backslash.
void RegistryLines::continueHex(std::string_view line) {
    // A skipped value's lines are only checked for a trailing backslash, and the skip ends with
    // the first line that has none.
    if (m_skipHex) {
        const std::size_t last = line.find_last_not_of(" \t");
        m_inHex = last != std::string_view::npos && line[last] == '\\';
        m_skipHex = m_inHex;
        return;
    }
    m_continued.append(line);
    const std::size_t end = m_continued.find_last_not_of(" \t");
    // The trailing backslash is cut and the text kept, so every line of the value is joined into
    // one text before parsing.
    if (end != std::string::npos && m_continued[end] == '\\') {
        m_continued.erase(end);
        return;
    }
    LineParser hex(m_continued, m_hexLine, m_fileName);
    // The joined text is parsed as one hex list, and only then is the finished value added to the
    // current key.
    m_pending.value.data = hex.hexBytes();
    m_continued.clear();
    m_inHex = false;
    m_key->add(std::move(m_pending));
}

} // namespace torvex::platform::registrylines
