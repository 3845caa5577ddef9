#include "platform/ProgramFiles.h"
#include "platform/paths.h"

namespace torvex::platform {

ProgramFiles programFilesFor(const std::string& executableDir, const std::string&,
                             const std::string&) {
    std::string beside = executableDir;
    if (beside.empty() || (beside.back() != '\\' && beside.back() != '/'))
        beside += '\\';
    return {beside, beside, false};
}

ProgramFiles programFiles() {
    const std::string exe = executablePath();
    const auto slash = exe.find_last_of("\\/");
    return programFilesFor(slash == std::string::npos ? std::string(".") : exe.substr(0, slash), {},
                           {});
}

} // namespace torvex::platform
