/*
 * Turns the shell's result for the help file into nothing on success, else the missing file's path
 * or the missing viewer's line.
 */
#include "HelpFile.h"

#include "platform/shellopen.h"

namespace torvex {

std::optional<std::string> helpFailureDetail(int shellResult, const std::string& helpPath,
                                             bool helpFileExists) {
    if (platform::shellOpened(shellResult))
        return std::nullopt;
    if (!helpFileExists)
        return "There is no help file at " + helpPath + ".";
    return platform::missingHelpViewer();
}

} // namespace torvex
