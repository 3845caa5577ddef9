/*
 * Formats the about box's info lines from values fixed at build time. Only the executable's size
 * is passed in by the caller.
 */
#include "ProgramInfo.h"

#include "about/LinesOfCode.h"

#include <cstdio>

namespace torvex::about {

std::string programVersion() {
    return TORVEX_VERSION;
}

std::string versionText() {
    // The date macro is joined to its neighbouring literals at compile time, so it must expand to
    // a string literal.
    return "Version " + programVersion() + " (" TORVEX_RELEASE_DATE ")";
}

// For example, 1866465 bytes is 1.78 MB.
std::string exeSizeText(std::uintmax_t bytes) {
    // Megabytes as the Windows shell counts them, 1024 x 1024 bytes, to two decimals.
    const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char text[48];
    std::snprintf(text, sizeof text, "EXE Size: %.2f MB", megabytes);
    return text;
}

std::string linesOfCodeText() {
    return std::to_string(TORVEX_LINES_OF_CODE) + " Lines Of Code";
}

std::string buildText() {
    // Both macros must be string literals, which are joined with a space between them.
    return TORVEX_BUILD_PLATFORM " " TORVEX_BUILD_CONFIG;
}

} // namespace torvex::about
