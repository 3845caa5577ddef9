// libFuzzer harness for the readers of Steam's and Heroic's files: every input goes through each
// of them. Besides crashes and sanitizer reports, a result that breaks what the readers promise
// (a library that is not an absolute path, an install folder that leads out of steamapps/common)
// is a fault.

#include "platform/LauncherFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace torvex::platform;

namespace {

bool absolute(const std::string& path) {
    return (!path.empty() && path.front() == '/') ||
           (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& library : steamLibraryFolders(text))
        if (!absolute(library))
            std::abort();
    if (const auto folder = steamInstallDir(text))
        if (folder->empty() || folder->find_first_of("/\\") != std::string::npos ||
            *folder == "." || *folder == "..")
            std::abort();
    for (const HeroicGame& game : heroicInstalledGames(text))
        if (game.appName.empty() || !absolute(game.installPath))
            std::abort();
    if (const auto prefix = heroicWinePrefix(text))
        if (!absolute(*prefix))
            std::abort();
    return 0;
}
