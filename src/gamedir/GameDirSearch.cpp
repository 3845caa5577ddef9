#include "GameDirSearch.h"
#include "RememberedGameDir.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/PrefixSearch.h"
#include "platform/SharedText.h"
#include "platform/SystemError.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace torvex::gamedir {

namespace {

const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";
const char* const SharedConfigFile = "C:\\windows\\Morvaneutil.cfg";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The text of the key's first value; nullopt when the key is absent, holds no value, or its
// first value is not a string, all of which send the search on to the next route. A registry
// that cannot be read does too, with `problem` saying why.
std::optional<std::string> registryGameDir(std::string& problem) {
    try {
        const auto key = platform::openMachineKey(GameKey);
        if (!key)
            return std::nullopt;
        const auto value = key->firstValue();
        if (!value)
            return std::nullopt;
        return platform::registryText(*value);
    } catch (const std::runtime_error& error) {
        problem = error.what();
        return std::nullopt;
    }
}

// Line 1 of the shared configuration file, the game's folder; nullopt when there is none to
// take, with `problem` saying why when the file is there but cannot be read. Only line 1
// counts, so only line 1 is read: the file is shared with other programs.
std::optional<std::string> configuredGameDir(std::string& problem) {
    try {
        std::optional<std::string> line =
            platform::readFirstLine(ConfigFileName, platform::MaxWindowsPath);
        // An empty file names no directory: the user is asked as if there were none.
        if (!line || line->empty())
            return std::nullopt;
        return platform::fromSharedText(*line);
    } catch (const std::runtime_error& error) {
        problem = error.what();
        return std::nullopt;
    }
}

std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        if (!line.empty())
            text += (text.empty() ? "" : "\n") + line;
    return text;
}

const char* const ChooseInDialog =
    "Choose the game's folder, the one that holds avp.exe, in the dialog that follows.";

} // namespace

void searchGameDir(SearchView& view) {
    if (GameDirFound)
        return;
    ConfigFileName = platform::windowsDirectory() + "\\Morvaneutil.cfg";

    std::string registryProblem;
    if (const auto registered = registryGameDir(registryProblem)) {
        GameDir = *registered;
        LevelDir = GameDir + "\\AvP_Rifs";
        GameDirFound = true;
        view.showBackupsOf(LevelDir);
        return;
    }
    // Read before the registry's box, so that the box can say what comes next. A folder kept
    // for this user when the shared file could not be written comes after the file.
    std::string configProblem;
    const std::optional<std::string> line = configuredGameDir(configProblem);
    const std::optional<std::string> kept = line ? std::nullopt : rememberedGameDir();
    std::string next;
    if (line)
        next = "The game's folder is taken from " + platform::displayPath(ConfigFileName) + ".";
    else if (kept)
        next = "The game's folder chosen earlier in the dialog is used: " + *kept + ".";
    showMessage("Avp Path Registry Entry Not Found!!!!!",
                joinLines({registryProblem, platform::winePrefixReport(), next}));
    if (kept) {
        GameDir = *kept;
        LevelDir = GameDir + "avp_rifs";
        GameDirFound = true;
        view.showBackupsOf(LevelDir);
        return;
    }
    if (!line) {
        showMessage(
            "Config File Not Found!!",
            joinLines({configProblem.empty()
                           ? "Torvex looked for " + platform::displayPath(ConfigFileName) + "."
                           : configProblem + ".",
                       ChooseInDialog}));
        view.askForGameDir();
        return;
    }
    GameDir = *line;
    LevelDir = GameDir + "avp_rifs";
    GameDirFound = true;
    view.showBackupsOf(LevelDir);
}

bool prefixHoldsGame(const std::string& prefix, std::string* problem) {
    return platform::prefixHoldsGame(prefix, GameKey, SharedConfigFile, problem);
}

platform::PrefixSettings prefixSettings(const std::string& commandLinePrefix) {
    platform::PrefixSettings settings;
    settings.commandLine = commandLinePrefix;
    settings.environment = environment("WINEPREFIX");
    settings.home = environment("HOME");
    settings.dataHome = environment("XDG_DATA_HOME");
    settings.configHome = environment("XDG_CONFIG_HOME");
    if (settings.home.empty())
        settings.home = "/";
    return settings;
}

platform::PrefixChoice decideGamePrefix(const platform::PrefixSettings& settings) {
    return platform::choosePrefix(settings, [](const std::string& prefix, std::string* problem) {
        return prefixHoldsGame(prefix, problem);
    });
}

std::string chooseGamePrefix(const std::string& commandLinePrefix) {
    const platform::PrefixSettings settings = prefixSettings(commandLinePrefix);
    const platform::PrefixChoice choice = decideGamePrefix(settings);
    if (choice.path.empty()) // no prefix to work in: Windows
        return {};
    platform::useWinePrefix(choice);
    std::string line = "using the Wine prefix " + choice.path + " (" + choice.where + ")";
    if (choice.shouldRemember) {
        const std::string file = platform::rememberedPrefixFile(settings.home, settings.configHome);
        try {
            platform::rememberPrefix(file, choice.path);
        } catch (const platform::SystemError& error) {
            // Only the next start's search is slower: say so and go on.
            line += "; cannot remember it in " + file + ": " + error.what();
        }
    }
    return line;
}

} // namespace torvex::gamedir
