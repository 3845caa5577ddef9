#include "RememberedGameDir.h"

#include "platform/Error.h"
#include "platform/GameFolder.h"
#include "platform/ProgramFiles.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <vector>

namespace torvex::gamedir {

namespace {

// Line 1 is the folder in the program's form; line 2 the Wine prefix it belongs to (Linux; a
// folder C:\Games\AvP means another folder in another prefix), empty on Windows.
constexpr std::uint64_t MaxFileSize = 2 * (platform::MaxWindowsPath + 2);

} // namespace

std::string rememberedGameDirFile() {
    const std::string folder = platform::userSettingsFolder();
    return folder.empty() ? std::string() : folder + "gamedir.cfg";
}

std::optional<KeptGameDir> keptGameDir() {
    const std::string file = rememberedGameDirFile();
    if (file.empty() || !platform::fileExists(file))
        return std::nullopt;
    std::vector<std::string> lines;
    try {
        lines = platform::readLines(file, MaxFileSize);
    } catch (const Error&) {
        // Only this user's choice is lost: the search goes on.
        return std::nullopt;
    }
    if (lines.empty() || lines[0].empty())
        return std::nullopt;
    return KeptGameDir{lines[0], lines.size() > 1 ? lines[1] : std::string()};
}

namespace {

bool isHostPath(const std::string& folder) {
    return !folder.empty() && folder.front() == '/';
}

} // namespace

bool holdsGame(const KeptGameDir& kept) {
    if (isHostPath(kept.folder) || kept.prefix.empty())
        return platform::isGameFolder(kept.folder);
    return platform::isGameFolder(platform::hostPathIn(kept.prefix, kept.folder));
}

std::optional<std::string> rememberedGameDir() {
    const auto kept = keptGameDir();
    // C:\Games\AvP in another prefix is another folder.
    if (!kept || (!isHostPath(kept->folder) && kept->prefix != platform::winePrefix()) ||
        !platform::isGameFolder(kept->folder))
        return std::nullopt;
    return kept->folder;
}

void rememberGameDir(const std::string& folder) {
    const std::string file = rememberedGameDirFile();
    if (file.empty())
        throw Error("Cannot keep the folder for this user: the system names no "
                    "folder for the user's own settings");
    platform::createFolders(platform::userSettingsFolder());
    platform::writeFile(file, folder + "\r\n" + platform::winePrefix() + "\r\n");
}

} // namespace torvex::gamedir
