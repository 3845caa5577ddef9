// The working folder that the program keeps instead of the process's current directory.
#include "platform/files.h"

#include <mutex>
#include <optional>

namespace torvex::platform {

namespace {

std::mutex g_guard;
std::optional<std::string> g_folder;

} // namespace

std::string workingFolder() {
    {
        const std::lock_guard<std::mutex> lock(g_guard);
        if (g_folder)
            return *g_folder;
    }
    return currentDirectory();
}

void setWorkingFolder(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(g_guard);
    g_folder = folder;
}

} // namespace torvex::platform
