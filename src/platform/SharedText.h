#pragma once
// Text in files shared with other Windows programs (the shared configuration file). They read
// and write it in the system's ANSI code page; the program's own text is UTF-8.

#include <string>

namespace torvex::platform {

// Windows: text that is not valid UTF-8 was written in the code page and is turned into UTF-8.
// Linux: unchanged.
std::string fromSharedText(const std::string& bytes);

// Windows: text written in the code page where each of its characters has a place there, so
// that other programs read the name they wrote; UTF-8 otherwise, which no code page could
// hold. Linux: unchanged.
std::string toSharedText(const std::string& text);

} // namespace torvex::platform
