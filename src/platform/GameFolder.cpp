#include "platform/GameFolder.h"

#include "platform/FileNames.h"
#include "platform/files.h"

namespace torvex::platform {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Host paths on Linux keep their slashes; program paths take Windows' backslash.
char separatorFor(const std::string& folder) {
    return !folder.empty() && folder.front() == '/' ? '/' : '\\';
}

std::string withoutTrailingSeparators(std::string folder) {
    while (!folder.empty() && isSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

} // namespace

bool isGameFolder(const std::string& folder) {
    if (folder.empty())
        return false;
    const std::string base = withoutTrailingSeparators(folder) + separatorFor(folder);
    if (!directoryExists(base + "avp_rifs"))
        return false;
    for (const char* place : {"", "bin\\"})
        for (const char* program : {"AvP.exe", "AvP_Classic.exe"}) {
            std::string path = base + place + program;
            if (separatorFor(folder) == '/')
                for (char& c : path)
                    c = c == '\\' ? '/' : c;
            if (fileExists(path))
                return true;
        }
    return false;
}

std::optional<std::string> gameFolderOfProgram(const std::string& programFile) {
    const std::size_t cut = programFile.find_last_of("\\/");
    if (cut == std::string::npos)
        return std::nullopt;
    const std::string folder = programFile.substr(0, cut + 1);
    if (isGameFolder(folder))
        return folder;
    const std::string inner = withoutTrailingSeparators(folder);
    const std::size_t up = inner.find_last_of("\\/");
    if (up == std::string::npos || !sameIgnoringCase(inner.substr(up + 1), "bin"))
        return std::nullopt;
    const std::string parent = inner.substr(0, up + 1);
    if (isGameFolder(parent))
        return parent;
    return std::nullopt;
}

std::string levelDirOf(const std::string& gameDir) {
    return withoutTrailingSeparators(gameDir) + separatorFor(gameDir) + "avp_rifs";
}

} // namespace torvex::platform
