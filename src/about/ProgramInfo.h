#pragma once
// The four lines of the about box's "Program Info:" group, top to bottom. All but the size are
// fixed when the program is built; the size is read from the executable it runs as, so that
// it stays true of a stripped or installed copy.

#include <cstdint>
#include <string>

namespace torvex::about {

// The program's one version, the CMake project's: the about box, --version, the Windows file
// version and the packages all show it.
std::string programVersion();                  // "1.0.0"
std::string versionText();                     // "Version 1.0.0 (17/12/2026)"
std::string exeSizeText(std::uintmax_t bytes); // "EXE Size: 1.78 MB"
std::string linesOfCodeText();                 // "2197 Lines Of Code"
std::string buildText();                       // "Linux Release", "Win64 Debug"

} // namespace torvex::about
