/*
 * Decodes the escaped text of one registry-file line and converts between UTF-16 code units and
 * UTF-8 or byte data. A LineParser moves a position through a string_view as each reader consumes
 * text. escapedString gathers code units, using escape for backslash sequences and utf8Sequence
 * for bytes outside ASCII, while hexBytes and hexNumber read hex data. Any malformed input ends in
 * fail, which throws Error naming the file and line. The free functions turn those units into
 * UTF-8 or UTF-16LE bytes, and narrowRegistryValue and registryText turn stored string values back
 * into UTF-8.
 */
#include "platform/RegistryText.h"

#include "platform/Error.h"
#include "platform/registry.h"

#include <algorithm>

namespace torvex::platform {

namespace registrytext {

namespace {

// Returns the digit's value in either case, or -1 for anything else, which the callers treat as
// the place to stop or fail.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes one code point as one to four UTF-8 bytes chosen by its range; for example 0xE9 is below
// 0x800 and becomes 0xC3 0xA9.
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

// A code point above the BMP becomes a surrogate pair: 0x1F600 minus 0x10000 is 0xF600, which
// gives 0xD83D and then 0xDE00.
void appendUtf16(std::vector<char16_t>& units, std::uint32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        units.push_back(char16_t(0xD800 + (code >> 10)));
        units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
        units.push_back(char16_t(code));
    }
}

} // namespace

std::string utf16ToUtf8(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        // Only a high surrogate directly followed by a low one is joined; a lone surrogate is
        // passed to appendUtf8 as it is and comes out as a three-byte sequence.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, code);
    }
    return out;
}

// Each unit is written low byte first, and two zero bytes follow for the NUL, so an empty input
// still gives two bytes.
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

void LineParser::fail(const std::string& reason) const {
    throw Error(m_fileName + ", line " + std::to_string(m_number) + ": " + reason);
}

// Advances only when the whole text matches at the position; substr is shortened at the line's
// end, so a match cut off by the end fails.
bool LineParser::take(std::string_view text) {
    if (m_line.substr(m_pos, text.size()) != text)
        return false;
    m_pos += text.size();
    return true;
}

std::vector<char16_t> LineParser::escapedString(char end) {
    std::vector<char16_t> units;
    while (!atEnd()) {
        const unsigned char c = static_cast<unsigned char>(m_line[m_pos++]);
        if (c == static_cast<unsigned char>(end))
            return units;
        if (c == '\\') {
            // A backslash that ends the line leaves the loop and reaches the unterminated failure
            // rather than reading past the line.
            if (atEnd())
                break;
            units.push_back(escape());
        } else if (c >= 0x80) {
            appendUtf16(units, utf8Sequence(c));
        } else {
            units.push_back(c);
        }
    }
    // Reached only when the line runs out before `end`; a string cannot go on into the next line
    // here.
    fail(std::string("unterminated ") + (end == ']' ? "key name" : "string"));
}

std::vector<unsigned char> LineParser::hexBytes() {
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
        // A digit with no second digit after it is taken as a whole byte, so "a," gives 0x0A.
        const int low = atEnd() ? -1 : hexDigit(m_line[m_pos]);
        if (low < 0) {
            bytes.push_back(static_cast<unsigned char>(high));
        } else {
            ++m_pos;
            bytes.push_back(static_cast<unsigned char>(high * 16 + low));
        }
        // Only a separator may follow a byte, so "abc" fails instead of starting a new byte with
        // its third digit.
        if (!atEnd() && m_line[m_pos] != ',' && m_line[m_pos] != ' ' && m_line[m_pos] != '\t')
            fail("bad hex data");
    }
    return bytes;
}

std::uint32_t LineParser::hexNumber(std::size_t limit, const char* what) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    // Stops after `limit` digits or at the first non-digit and leaves the rest to the caller; with
    // limit 8, "0000001f" gives 31.
    while (digits < limit && !atEnd() && hexDigit(m_line[m_pos]) >= 0) {
        value = value * 16 + std::uint32_t(hexDigit(m_line[m_pos++]));
        ++digits;
    }
    if (digits == 0)
        fail(std::string("bad ") + what);
    return value;
}

char16_t LineParser::escape() {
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
        // A \x with no hex digit after it stands for a literal 'x'; otherwise up to four digits
        // form one code unit.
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
    // An octal escape takes up to three digits, so \101 gives 65.
    if (c >= '0' && c <= '7') {
        std::uint32_t value = std::uint32_t(c - '0');
        for (int i = 1; i < 3 && !atEnd() && m_line[m_pos] >= '0' && m_line[m_pos] <= '7'; ++i)
            value = value * 8 + std::uint32_t(m_line[m_pos++] - '0');
        return char16_t(value);
    }
    // Any other escaped character, such as a quote or a backslash, stands for itself.
    return static_cast<unsigned char>(c);
}

std::uint32_t LineParser::utf8Sequence(unsigned char lead) {
    const int extra = (lead & 0xE0) == 0xC0   ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : 0;
    // When the lead starts no sequence, the line is too short, or a continuation byte is wrong,
    // the lead stands alone and nothing more is consumed.
    if (extra == 0 || m_pos + std::size_t(extra) > m_line.size())
        return lead;
    // 0x3F >> extra keeps the lead's payload bits: five for a two-byte sequence, four for three
    // bytes, three for four.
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

} // namespace registrytext

// Only string types are converted: their UTF-16LE bytes are paired into units, a trailing odd byte
// is dropped, and the units, NULs included, are encoded as UTF-8.
RegistryValue narrowRegistryValue(const RegistryValue& wide) {
    const auto type = static_cast<RegistryType>(wide.type);
    if (type != RegistryType::String && type != RegistryType::ExpandString &&
        type != RegistryType::MultiString)
        return wide;
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < wide.data.size(); i += 2)
        units.push_back(char16_t(wide.data[i] | (wide.data[i + 1] << 8)));
    const std::string text = registrytext::utf16ToUtf8(units);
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
    // The text stops at its first NUL, which drops the terminator and anything after it.
    return text.substr(0, text.find('\0'));
}

} // namespace torvex::platform
