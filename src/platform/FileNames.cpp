/*
 * Windows-style name handling by ASCII case alone: lowering, case-blind equality, ';'-separated
 * '*'/'?' masks, case-blind sorting and line splitting. Every comparison goes through lowerAscii,
 * so bytes beyond ASCII compare as they are. matchesMask hands each mask to matchesOneMask,
 * declared early so its body can follow.
 */
#include "platform/FileNames.h"

#include <algorithm>

namespace torvex::platform {

namespace {

bool matchesOneMask(std::string_view name, std::string_view mask);

bool lessNoCase(char x, char y) {
    // Compared as unsigned so that bytes above 127 sort after the ASCII letters.
    return static_cast<unsigned char>(lowerAscii(x)) < static_cast<unsigned char>(lowerAscii(y));
}

} // namespace

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool matchesMask(std::string_view name, std::string_view masks) {
    // Several masks, as a file list takes them: "avp.exe;avp_classic.exe".
    for (std::size_t start = 0;;) {
        const std::size_t end = masks.find(';', start);
        // With no ';' left, end is npos and substr takes the rest: "a.exe;b.exe" tries "a.exe",
        // then "b.exe" from start 6.
        if (matchesOneMask(name, masks.substr(start, end - start)))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

namespace {

bool matchesOneMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        mask = "*";
    // Iterative match with backtracking to the last star: linear in practice, no recursion.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || lowerAscii(mask[m]) == lowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // On a mismatch after a star, the star takes one more name character and matching
            // resumes behind it; mask "*b" on "abb" ends with the star holding "ab".
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace

void sortNamesNoCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool less =
            std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lessNoCase);
        if (less)
            return true;
        const bool greater =
            std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lessNoCase);
        // Names equal but for case fall back to a byte compare, so "Map" sorts before "map"
        // whatever their input order.
        return !greater && a < b;
    });
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // A CR LF pair is one break: "a\r\n\nb" gives "a", "", "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace torvex::platform
