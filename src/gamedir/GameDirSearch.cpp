#include "GameDirSearch.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <optional>

namespace torvex::gamedir {

namespace {

const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";

// The text of the key's first value; nullopt when the key is absent, holds no value, or its
// first value is not a string, all of which send the search on to the next route.
std::optional<std::string> registryGameDir() {
    const auto key = platform::openRegistryKey(platform::RegistryRoot::LocalMachine, GameKey);
    if (!key)
        return std::nullopt;
    const std::vector<std::string> names = key->valueNames();
    if (names.empty())
        return std::nullopt;
    const auto value = key->value(names.front());
    if (!value)
        return std::nullopt;
    return platform::registryText(*value);
}

} // namespace

void searchGameDir(SearchView& view) {
    if (GameDirFound)
        return;
    ConfigFileName = platform::windowsDirectory() + "\\Morvaneutil.cfg";

    if (const auto registered = registryGameDir()) {
        GameDir = *registered;
        LevelDir = GameDir + "\\AvP_Rifs";
        GameDirFound = true;
        view.showBackupsOf(LevelDir);
        return;
    }
    showMessage("Avp Path Registry Entry Not Found!!!!!");

    // Only line 1 counts, so only line 1 is read: the file is shared with other programs.
    const std::optional<std::string> line =
        platform::readFirstLine(ConfigFileName, platform::MaxWindowsPath);
    // An empty file names no directory: the user is asked as if there were none.
    if (!line || line->empty()) {
        showMessage("Config File Not Found!!");
        view.askForGameDir();
        return;
    }
    GameDir = *line;
    LevelDir = GameDir + "avp_rifs";
    GameDirFound = true;
    view.showBackupsOf(LevelDir);
}

} // namespace torvex::gamedir
