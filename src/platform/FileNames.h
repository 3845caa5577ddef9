#pragma once
// File-name rules that Windows applies and both implementations share.

#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform {

// Windows compares names without regard to ASCII case only, whatever the locale.
char lowerAscii(char c);
std::string lowered(std::string_view text);
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Matches a name against a mask of '*' and '?' without regard to (ASCII) case. "*.*" matches
// every name, with or without a dot, as it does on Windows. Masks separated by ';' match a name
// that any of them matches.
bool matchesMask(std::string_view name, std::string_view mask);

// Sorts names without regard to case; names equal but for case keep a fixed order.
void sortNamesNoCase(std::vector<std::string>& names);

// Splits text into lines at CR, LF or CR LF; a line break at the end adds no empty line.
std::vector<std::string> splitLines(const std::string& text);

} // namespace torvex::platform
