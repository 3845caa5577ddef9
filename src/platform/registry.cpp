#include "platform/registry.h"

#include "platform/FileNames.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace torvex::platform {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string utf16ToUtf8(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, code);
    }
    return out;
}

// One line of the file being parsed, with its number for the error message.
class Parser {
public:
    Parser(std::string_view line, std::size_t number, const std::string& fileName)
        : m_line(line), m_number(number), m_fileName(fileName) {}

    [[noreturn]] void fail(const std::string& reason) const {
        throw SystemError(m_fileName + ", line " + std::to_string(m_number) + ": " + reason);
    }

    bool atEnd() const { return m_pos >= m_line.size(); }
    char peek() const { return atEnd() ? '\0' : m_line[m_pos]; }
    std::string_view rest() const { return m_line.substr(std::min(m_pos, m_line.size())); }
    void skip(std::size_t count) { m_pos += count; }
    bool take(std::string_view text) {
        if (m_line.substr(m_pos, text.size()) != text)
            return false;
        m_pos += text.size();
        return true;
    }

    // An escaped string up to `end` (which is consumed), as UTF-16 code units. Bytes outside
    // ASCII are taken as UTF-8 where they form a sequence, else one by one.
    std::vector<char16_t> escapedString(char end) {
        std::vector<char16_t> units;
        while (!atEnd()) {
            const unsigned char c = static_cast<unsigned char>(m_line[m_pos++]);
            if (c == static_cast<unsigned char>(end))
                return units;
            if (c == '\\') {
                if (atEnd())
                    break;
                units.push_back(escape());
            } else if (c >= 0x80) {
                appendUtf16(units, utf8Sequence(c));
            } else {
                units.push_back(c);
            }
        }
        fail(std::string("unterminated ") + (end == ']' ? "key name" : "string"));
    }

    // Comma-separated bytes of hex data.
    std::vector<unsigned char> hexBytes() {
        std::vector<unsigned char> bytes;
        while (!atEnd()) {
            const char c = m_line[m_pos];
            if (c == ',' || c == ' ' || c == '\t') {
                ++m_pos;
                continue;
            }
            const int high = hexDigit(c);
            if (high < 0)
                fail("bad hex data");
            ++m_pos;
            const int low = atEnd() ? -1 : hexDigit(m_line[m_pos]);
            if (low < 0) {
                bytes.push_back(static_cast<unsigned char>(high));
            } else {
                ++m_pos;
                bytes.push_back(static_cast<unsigned char>(high * 16 + low));
            }
            if (!atEnd() && m_line[m_pos] != ',' && m_line[m_pos] != ' ' && m_line[m_pos] != '\t')
                fail("bad hex data");
        }
        return bytes;
    }

    // Hex digits (at most `limit`), for dword data and hex(N) types.
    std::uint32_t hexNumber(std::size_t limit, const char* what) {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (digits < limit && !atEnd() && hexDigit(m_line[m_pos]) >= 0) {
            value = value * 16 + std::uint32_t(hexDigit(m_line[m_pos++]));
            ++digits;
        }
        if (digits == 0)
            fail(std::string("bad ") + what);
        return value;
    }

private:
    char16_t escape() {
        const char c = m_line[m_pos++];
        switch (c) {
        case 'a':
            return u'\a';
        case 'b':
            return u'\b';
        case 'e':
            return 0x1B;
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'v':
            return u'\v';
        case 'x': {
            if (atEnd() || hexDigit(m_line[m_pos]) < 0)
                return u'x';
            std::uint32_t value = 0;
            for (int i = 0; i < 4 && !atEnd() && hexDigit(m_line[m_pos]) >= 0; ++i)
                value = value * 16 + std::uint32_t(hexDigit(m_line[m_pos++]));
            return char16_t(value);
        }
        default:
            break;
        }
        if (c >= '0' && c <= '7') {
            std::uint32_t value = std::uint32_t(c - '0');
            for (int i = 1; i < 3 && !atEnd() && m_line[m_pos] >= '0' && m_line[m_pos] <= '7'; ++i)
                value = value * 8 + std::uint32_t(m_line[m_pos++] - '0');
            return char16_t(value);
        }
        return static_cast<unsigned char>(c);
    }

    std::uint32_t utf8Sequence(unsigned char lead) {
        const int extra = (lead & 0xE0) == 0xC0   ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : 0;
        if (extra == 0 || m_pos + std::size_t(extra) > m_line.size())
            return lead;
        std::uint32_t code = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
            const unsigned char next = static_cast<unsigned char>(m_line[m_pos + std::size_t(i)]);
            if ((next & 0xC0) != 0x80)
                return lead;
            code = (code << 6) | (next & 0x3F);
        }
        m_pos += std::size_t(extra);
        return code;
    }

    static void appendUtf16(std::vector<char16_t>& units, std::uint32_t code) {
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(char16_t(0xD800 + (code >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(char16_t(code));
        }
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
    std::size_t m_number;
    const std::string& m_fileName;
};

std::vector<unsigned char> utf16Bytes(const std::vector<char16_t>& units) {
    std::vector<unsigned char> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Values of one key in the order they came; a name given again keeps its first spelling and
// its last data, as Wine does. Names are looked up by their lower-case form, so a key of many
// values is read in linear time.
class KeyValues {
public:
    void add(WineRegistryFile::Value value) {
        const auto [at, added] = m_index.try_emplace(lowered(value.name), m_values.size());
        if (added)
            m_values.push_back(std::move(value));
        else
            m_values[at->second].value = std::move(value.value);
    }
    // Sorted as Wine enumerates them: by name without regard to case, the default value first.
    std::vector<WineRegistryFile::Value> sorted() const {
        std::vector<std::pair<std::string, std::size_t>> order;
        order.reserve(m_values.size());
        for (const auto& [name, position] : m_index)
            order.emplace_back(name, position);
        std::sort(order.begin(), order.end());
        std::vector<WineRegistryFile::Value> result;
        result.reserve(order.size());
        for (const auto& entry : order)
            result.push_back(m_values[entry.second]);
        return result;
    }

private:
    std::vector<WineRegistryFile::Value> m_values;
    std::unordered_map<std::string, std::size_t> m_index;
};

std::string withoutTrailingSeparators(std::string key) {
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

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

// Nearly every key name is plain ASCII whose only escapes are doubled backslashes: such a name
// is read here directly, in lower case, and the rest (and a name cut off) go through the full
// unescaping.
std::optional<std::string> plainKeyName(std::string_view rest) {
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

// The file read line by line. Every line goes through here once; a key's values are parsed
// only when the key is wanted, so a scan for one key skips the rest of the file at the cost
// of looking at the first character of each line.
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

    void line(std::string_view line) {
        ++m_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (m_inHex) {
            continueHex(line);
            return;
        }
        Parser parser(line, m_number, m_fileName);
        if (!m_header) {
            if (line.empty())
                return;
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
            const std::optional<std::string> plain = plainKeyName(parser.rest());
            m_key = m_target(plain ? *plain : lowered(utf16ToUtf8(parser.escapedString(']'))));
            return;
        }
        if (!m_inKey) {
            if (lead != '@' && lead != '"')
                parser.fail("unrecognised line");
            parser.fail("value outside a key");
        }
        if (m_key != nullptr)
            value(parser, lead);
    }

    void end() {
        if (m_inHex)
            Parser({}, m_number, m_fileName).fail("hex data cut off");
        if (!m_header)
            Parser({}, m_number, m_fileName).fail("empty file, not a Wine registry file");
    }

    [[noreturn]] void failLine(const std::string& reason) const {
        Parser({}, m_number + 1, m_fileName).fail(reason);
    }

private:
    void value(Parser& parser, char lead) {
        if (lead != '@' && lead != '"')
            parser.fail("unrecognised line");
        WineRegistryFile::Value value;
        parser.skip(1);
        if (lead == '"')
            value.name = utf16ToUtf8(parser.escapedString('"'));
        if (!parser.take("="))
            parser.fail("'=' expected after the value name");

        RegistryValue& data = value.value;
        auto stringValue = [&](RegistryType type) {
            data.type = static_cast<std::uint32_t>(type);
            data.data = utf16Bytes(parser.escapedString('"'));
        };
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
            for (int shift = 0; shift < 32; shift += 8)
                data.data.push_back(static_cast<unsigned char>(dword >> shift));
        } else if (const bool typed = parser.take("hex("); typed || parser.take("hex:")) {
            data.type = static_cast<std::uint32_t>(RegistryType::Binary);
            if (typed) {
                data.type = parser.hexNumber(8, "value type");
                if (!parser.take("):"))
                    parser.fail("bad value type");
            }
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
    void continueHex(std::string_view line) {
        m_continued.append(line);
        const std::size_t end = m_continued.find_last_not_of(" \t");
        if (end != std::string::npos && m_continued[end] == '\\') {
            m_continued.erase(end);
            return;
        }
        Parser hex(m_continued, m_hexLine, m_fileName);
        m_pending.value.data = hex.hexBytes();
        m_continued.clear();
        m_inHex = false;
        m_key->add(std::move(m_pending));
    }

    const std::string& m_fileName;
    KeyTarget m_target;
    std::size_t m_number = 0;
    bool m_header = false;
    bool m_win64 = false;
    bool m_inKey = false;
    KeyValues* m_key = nullptr;
    WineRegistryFile::Value m_pending;
    bool m_inHex = false;    // in hex data whose lines end in a backslash
    std::string m_continued; // that data so far
    std::size_t m_hexLine = 0;
};

} // namespace

WineRegistryFile WineRegistryFile::parse(std::string_view text, const std::string& fileName) {
    std::map<std::string, KeyValues> keys;
    RegistryLines lines(fileName, [&](const std::string& key) { return &keys[key]; });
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
    return viewFor32Bit(path, m_win64);
}

std::optional<std::vector<WineRegistryFile::Value>>
WineRegistryFile::values(std::string_view keyPath) const {
    const std::string key = withoutTrailingSeparators(lowered(keyPath));
    if (const auto found = m_keys.find(key); found != m_keys.end())
        return found->second;
    // Wine leaves out keys that only hold other keys.
    const std::string below = key + "\\";
    const auto next = m_keys.lower_bound(below);
    if (next != m_keys.end() && next->first.compare(0, below.size(), below) == 0)
        return std::vector<Value>{};
    return std::nullopt;
}

struct WineRegistryKeyScan::State {
    State(std::string_view keyPath, std::string name)
        : fileName(std::move(name)), wanted(keyPath),
          lines(fileName, [this](const std::string& key) { return target(key); }) {}

    KeyValues* target(const std::string& key) {
        // The file's options, the arch among them, all come before its first key.
        if (!viewKnown) {
            wanted = withoutTrailingSeparators(lowered(viewFor32Bit(wanted, lines.win64())));
            viewKnown = true;
        }
        if (key == wanted) {
            found = true;
            return &values;
        }
        if (key.size() > wanted.size() && key[wanted.size()] == '\\' &&
            key.compare(0, wanted.size(), wanted) == 0)
            hasSubKeys = true;
        return nullptr;
    }

    void endLine() {
        if (cut && lead == '[')
            lines.failLine("key name longer than any the registry allows");
        lines.line(line);
        line.clear();
        cut = false;
        lead = 0;
        atLineStart = true;
    }

    std::string fileName;
    std::string wanted;
    bool viewKnown = false;
    bool found = false;
    bool hasSubKeys = false;
    KeyValues values;
    RegistryLines lines;
    std::string line;
    bool atLineStart = true;
    std::size_t kept = 0;   // bytes of the wanted key's lines and the text before the first key
    bool blankSoFar = true; // while skipping: the current line holds only blanks so far
    bool whole = false;
    bool cut = false;
    char lead = 0; // first character of the line that is not blank, once seen
};

WineRegistryKeyScan::WineRegistryKeyScan(std::string_view keyPath, std::string fileName)
    : m_state(std::make_unique<State>(keyPath, std::move(fileName))) {}

WineRegistryKeyScan::~WineRegistryKeyScan() = default;

namespace {

// Most of a registry is only passed over, so line breaks are counted eight bytes at a time.
std::size_t lineBreaks(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t x = word ^ (ones * '\n'); // a zero byte where there was a break
        const std::uint64_t zero = ~(((x & ~high) + ~high) | x) & high;
        count += std::size_t(__builtin_popcountll(zero));
    }
    for (; i < text.size(); ++i)
        count += text[i] == '\n';
    return count;
}

std::size_t lastLineBreak(std::string_view text) {
#ifdef __GLIBC__
    const void* found = ::memrchr(text.data(), '\n', text.size());
    return found ? std::size_t(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
#else
    return text.rfind('\n');
#endif
}

bool allBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

// Skips the lines of a key that is not wanted, up to the next line that starts with a key
// name ('[' after blanks), which the rest returned begins with; empty when the piece holds
// none. It looks for '[' and checks its line rather than looking at every line, so most of the
// file is only searched through, and counts the lines it passes for the error messages.
std::string_view WineRegistryKeyScan::skipToKey(std::string_view piece) {
    State& s = *m_state;
    std::size_t from = 0;
    for (;;) {
        if (s.blankSoFar) {
            const std::size_t first = piece.find_first_not_of(" \t", from);
            if (first == std::string_view::npos)
                return {};
            if (piece[first] == '[')
                return piece.substr(first);
            s.blankSoFar = false;
            from = first;
        }
        const std::size_t bracket = piece.find('[', from);
        const std::size_t limit = bracket == std::string_view::npos ? piece.size() : bracket;
        const std::size_t lineEnd = lastLineBreak(piece.substr(0, limit));
        if (lineEnd == std::string_view::npos || lineEnd < from) {
            if (bracket == std::string_view::npos)
                return {};
            from = bracket + 1; // a '[' within a line
            continue;
        }
        s.lines.skipLines(lineBreaks(piece.substr(from, lineEnd + 1 - from)));
        const std::string_view before = piece.substr(lineEnd + 1, limit - lineEnd - 1);
        s.blankSoFar = allBlank(before);
        if (bracket == std::string_view::npos)
            return {};
        if (s.blankSoFar)
            return piece.substr(bracket);
        from = bracket + 1;
    }
}

void WineRegistryKeyScan::feed(std::string_view piece) {
    // A line of another key is only needed up to its first character, and a key's name up to
    // a length that no real key reaches; only the wanted key's lines are kept whole.
    constexpr std::size_t MaxKeyLine = 1 << 16;
    constexpr std::size_t MaxKeptKey = std::size_t(16) << 20;
    State& s = *m_state;
    while (!piece.empty()) {
        if (s.atLineStart && s.lines.skipsToNextKey()) {
            piece = skipToKey(piece);
            if (piece.empty())
                return;
            s.blankSoFar = true;
        }
        const std::size_t end = piece.find('\n');
        std::string_view part = piece.substr(0, end);
        if (s.atLineStart) {
            s.whole = s.lines.wantsWholeLine();
            s.atLineStart = false;
        }
        if (s.whole) {
            // The wanted key is kept, so its size is bounded apart from the file's.
            s.kept += part.size();
            if (s.kept > MaxKeptKey)
                s.lines.failLine("the key holds more than " + std::to_string(MaxKeptKey >> 20) +
                                 " MiB, far more than any program stores in one key");
            s.line.append(part);
        } else if (!s.cut) {
            if (s.lead == 0) {
                const std::size_t first = part.find_first_not_of(" \t");
                if (first != std::string_view::npos)
                    s.lead = part[first];
                if (s.lead != 0 && s.lead != '[' && s.lead != '#') {
                    // The first character tells that the line is no key's: it is skipped.
                    part = part.substr(0, first + 1);
                    s.cut = true;
                }
            }
            if (s.line.size() + part.size() > MaxKeyLine) {
                part = part.substr(0, MaxKeyLine - s.line.size());
                s.cut = true;
            }
            s.line.append(part);
        }
        if (end == std::string_view::npos)
            return;
        piece.remove_prefix(end + 1);
        s.endLine();
    }
}

std::optional<std::vector<WineRegistryFile::Value>> WineRegistryKeyScan::finish() {
    State& s = *m_state;
    if (!s.atLineStart)
        s.endLine();
    s.lines.end();
    if (s.found)
        return s.values.sorted();
    // Wine leaves out keys that only hold other keys.
    if (s.hasSubKeys)
        return std::vector<WineRegistryFile::Value>{};
    return std::nullopt;
}

RegistryValue narrowRegistryValue(const RegistryValue& wide) {
    const auto type = static_cast<RegistryType>(wide.type);
    if (type != RegistryType::String && type != RegistryType::ExpandString &&
        type != RegistryType::MultiString)
        return wide;
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < wide.data.size(); i += 2)
        units.push_back(char16_t(wide.data[i] | (wide.data[i + 1] << 8)));
    const std::string text = utf16ToUtf8(units);
    RegistryValue narrow;
    narrow.type = wide.type;
    narrow.data.assign(text.begin(), text.end());
    return narrow;
}

std::optional<std::string> registryText(const RegistryValue& value) {
    if (value.type != static_cast<std::uint32_t>(RegistryType::String) &&
        value.type != static_cast<std::uint32_t>(RegistryType::ExpandString))
        return std::nullopt;
    std::string text(value.data.begin(), value.data.end());
    return text.substr(0, text.find('\0'));
}

} // namespace torvex::platform
