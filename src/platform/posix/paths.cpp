// Placeholder until the prefix mapping lands.
#include "platform/paths.h"

#include <algorithm>

namespace torvex::platform {

std::string hostPath(std::string_view programPath) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
std::string winePrefix() {
    return {};
}
std::string windowsDirectory() {
    return "C:\\windows";
}
std::vector<std::string> drives() {
    return {};
}
std::string executablePath() {
    return {};
}

} // namespace torvex::platform
