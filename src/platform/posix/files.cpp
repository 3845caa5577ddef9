// Placeholder until the file operations land.
#include "platform/files.h"
#include "platform/SystemError.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace torvex::platform {

bool fileExists(const std::string&) {
    return false;
}
bool directoryExists(const std::string&) {
    return false;
}
void changeDirectory(const std::string& path) {
    if (::chdir(hostPath(path).c_str()) != 0)
        throw SystemError(std::strerror(errno));
}
std::string currentDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
std::vector<std::string> listFiles(const std::string&, const std::string&) {
    return {};
}
std::vector<std::string> listDirectories(const std::string&) {
    return {};
}
bool copyFile(const std::string&, const std::string&) {
    return false;
}
bool deleteFile(const std::string&) {
    return false;
}
bool createDirectory(const std::string&) {
    return false;
}
std::string readFile(const std::string&) {
    throw SystemError("not available");
}
std::vector<std::string> readLines(const std::string&) {
    throw SystemError("not available");
}
void writeFile(const std::string&, const std::string&) {
    throw SystemError("not available");
}

} // namespace torvex::platform
