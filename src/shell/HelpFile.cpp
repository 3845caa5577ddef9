#include "HelpFile.h"

#include "platform/shellopen.h"

namespace torvex {

std::optional<std::string> helpFailureDetail(int shellResult, const std::string& helpPath,
                                             bool helpFileExists) {
    if (platform::shellOpened(shellResult))
        return std::nullopt;
    if (!helpFileExists)
        return "There is no help file at " + helpPath + ".";
#ifdef _WIN32
    return "The help file is there, but Windows found no program to open it: .chm files open "
           "with Windows' HTML Help viewer (hh.exe).";
#else
    return "The help file is there, but no program opened it: a viewer for CHM help files is "
           "missing. Install one, for example xchm.";
#endif
}

} // namespace torvex
