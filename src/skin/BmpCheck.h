#pragma once
// What a BMP file's headers promise against what the file holds. Qt's reader fills a picture
// whose pixel data is cut short with whatever it has, so a damaged download would show as a
// half-drawn button instead of being reported.

#include <string>
#include <string_view>

namespace torvex::skin {

// Why the file cannot hold the picture its headers describe, or describes one far larger than
// any skin's; empty when nothing is wrong as far as the headers tell. Run-length data is
// followed to its end; other compressed pixel data is left to the reader.
std::string bmpFault(std::string_view file);

} // namespace torvex::skin
