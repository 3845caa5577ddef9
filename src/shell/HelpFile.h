#pragma once
// What the user is told when the shell does not open the help file.

#include <optional>
#include <string>

namespace torvex {

inline constexpr const char* HelpFileName = "torvex.chm";
inline constexpr const char* HelpMissingText = "Helpfile Missing..cannot execute";

// Nothing when the shell opened the help file (a result above 32). Otherwise the line shown
// beneath the message: where the file was looked for, or, when it is there, which kind of
// program was missing to open it.
std::optional<std::string> helpFailureDetail(int shellResult, const std::string& helpPath,
                                             bool helpFileExists);

} // namespace torvex
