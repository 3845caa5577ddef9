#include "platform/registry.h"

#include "platform/FileNames.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cctype>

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

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return lowered(a) < lowered(b);
}

} // namespace

WineRegistryFile WineRegistryFile::parse(std::string_view text, const std::string& fileName) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    WineRegistryFile file;
    std::vector<Value>* key = nullptr;
    bool header = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const std::size_t number = i + 1;
        Parser parser(line, number, fileName);
        if (!header) {
            if (line.empty())
                continue;
            if (line.substr(0, 23) != "WINE REGISTRY Version 2")
                parser.fail("not a Wine registry file (WINE REGISTRY Version 2)");
            header = true;
            continue;
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == ';')
            continue;
        parser.skip(first);
        const char lead = line[first];
        if (lead == '#') {
            // Options of the file before its first key; #time, #class and #link of a key.
            if (key == nullptr && parser.rest() == "#arch=win64")
                file.m_win64 = true;
            continue;
        }
        if (lead == '[') {
            parser.skip(1);
            const std::string name = utf16ToUtf8(parser.escapedString(']'));
            key = &file.m_keys[lowered(name)];
            continue;
        }
        if (lead != '@' && lead != '"')
            parser.fail("unrecognised line");
        if (key == nullptr)
            parser.fail("value outside a key");

        Value value;
        if (lead == '@') {
            parser.skip(1);
        } else {
            parser.skip(1);
            value.name = utf16ToUtf8(parser.escapedString('"'));
        }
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
            // Long data goes on over lines that end in a backslash.
            std::string joined(parser.rest());
            std::size_t last = number;
            while (true) {
                const std::size_t end = joined.find_last_not_of(" \t");
                if (end == std::string::npos || joined[end] != '\\')
                    break;
                joined.erase(end);
                if (last >= lines.size())
                    Parser(line, last, fileName).fail("hex data cut off");
                joined += lines[last++];
            }
            Parser hex(joined, number, fileName);
            data.data = hex.hexBytes();
            i = last - 1;
        } else {
            parser.fail("unknown value type");
        }

        // A name given twice keeps its first spelling and its last data, as Wine does.
        auto same = std::find_if(key->begin(), key->end(), [&](const Value& existing) {
            return lowered(existing.name) == lowered(value.name);
        });
        if (same != key->end())
            same->value = std::move(value.value);
        else
            key->push_back(std::move(value));
    }
    if (!header)
        Parser({}, lines.size(), fileName).fail("empty file, not a Wine registry file");
    for (auto& entry : file.m_keys)
        std::stable_sort(
            entry.second.begin(), entry.second.end(),
            [](const Value& a, const Value& b) { return lessIgnoringCase(a.name, b.name); });
    return file;
}

std::string WineRegistryFile::keyFor32BitView(std::string_view path) const {
    std::string result(path);
    if (!m_win64)
        return result;
    const std::string key = lowered(path);
    if (key != "software" && !startsWithIgnoringCase(key, "software\\"))
        return result;
    if (key == "software\\wow6432node" || startsWithIgnoringCase(key, "software\\wow6432node\\"))
        return result;
    return result.substr(0, 8) + "\\Wow6432Node" + result.substr(8);
}

std::optional<std::vector<WineRegistryFile::Value>>
WineRegistryFile::values(std::string_view keyPath) const {
    std::string key = lowered(keyPath);
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    if (const auto found = m_keys.find(key); found != m_keys.end())
        return found->second;
    // Wine leaves out keys that only hold other keys.
    const std::string below = key + "\\";
    const auto next = m_keys.lower_bound(below);
    if (next != m_keys.end() && next->first.compare(0, below.size(), below) == 0)
        return std::vector<Value>{};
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
