#pragma once
// The text of Wine's registry files: one line's escaped strings, hex data and numbers, and the
// UTF-16 that Wine keeps string values in. Shared by the one-key scan and the whole-file parse.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform::registrytext {

std::string utf16ToUtf8(const std::vector<char16_t>& units);
// A string value's data as Wine stores it: UTF-16LE with its NUL.
std::vector<unsigned char> utf16Bytes(const std::vector<char16_t>& units);

// One line of a registry file, with its number for the error message.
class LineParser {
public:
    LineParser(std::string_view line, std::size_t number, const std::string& fileName)
        : m_line(line), m_number(number), m_fileName(fileName) {}

    // Throws Error naming the file and the line.
    [[noreturn]] void fail(const std::string& reason) const;

    bool atEnd() const { return m_pos >= m_line.size(); }
    std::string_view rest() const { return m_line.substr(std::min(m_pos, m_line.size())); }
    void skip(std::size_t count) { m_pos += count; }
    bool take(std::string_view text);

    // An escaped string up to `end` (which is consumed), as UTF-16 code units. Bytes outside
    // ASCII are taken as UTF-8 where they form a sequence, else one by one.
    std::vector<char16_t> escapedString(char end);
    // Comma-separated bytes of hex data.
    std::vector<unsigned char> hexBytes();
    // Hex digits (at most `limit`), for dword data and hex(N) types.
    std::uint32_t hexNumber(std::size_t limit, const char* what);

private:
    char16_t escape();
    std::uint32_t utf8Sequence(unsigned char lead);

    std::string_view m_line;
    std::size_t m_pos = 0;
    std::size_t m_number;
    const std::string& m_fileName;
};

} // namespace torvex::platform::registrytext
