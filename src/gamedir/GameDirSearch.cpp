#include "GameDirSearch.h"
#include "RememberedGameDir.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/Environment.h"
#include "platform/Error.h"
#include "platform/GameCopies.h"
#include "platform/GameFolder.h"
#include "platform/PrefixSearch.h"
#include "platform/SharedText.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace torvex::gamedir {

namespace {

const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";
const char* const SharedConfigFile = "C:\\windows\\Morvaneutil.cfg";

// The text of the key's first value; nullopt when the key is absent, holds no value, or its
// first value is not a string, all of which send the search on to the next route. Throws Error
// when the registry cannot be read.
std::optional<std::string> registryGameDir() {
    const auto key = platform::openMachineKey(GameKey);
    if (!key)
        return std::nullopt;
    const auto value = key->firstValue();
    if (!value)
        return std::nullopt;
    return platform::registryText(*value);
}

// Line 1 of the shared configuration file, the game's folder; nullopt when there is none to
// take; throws Error when the file is there but cannot be read. Only line 1 counts, so only
// line 1 is read: the file is shared with other programs.
std::optional<std::string> configuredGameDir() {
    std::optional<std::string> line =
        platform::readFirstLine(ConfigFileName, platform::MaxWindowsPath);
    // An empty file names no directory: the user is asked as if there were none.
    if (!line || line->empty())
        return std::nullopt;
    return platform::fromSharedText(*line);
}

std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        if (!line.empty())
            text += (text.empty() ? "" : "\n") + line;
    return text;
}

const char* const ChooseInDialog = "Choose the game's folder, the one that holds avp_rifs and "
                                   "AvP.exe or AvP_Classic.exe, in the dialog that follows.";

std::string withSeparator(std::string folder) {
    const char separator = !folder.empty() && folder.front() == '/' ? '/' : '\\';
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += separator;
    return folder;
}

// How the game was found, kept for the dialog's details.
GameLocation g_found;

} // namespace

void setGameDir(const std::string& folder) {
    GameDir = folder;
    LevelDir = platform::levelDirOf(folder);
}

std::string replaceFirstLine(const std::string& text, const std::string& line) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos)
        return line + "\r\n";
    const std::size_t rest = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    return line + "\r\n" + text.substr(rest);
}

void writeSharedConfigFile(const std::string& folder) {
    // Far above a file of folder lines; a larger one is no configuration file to rewrite.
    constexpr std::uint64_t MaxSharedFileSize = std::uint64_t(1) << 20;
    std::string text;
    // Nothing there yet is the usual first time; anything but a plain file is refused here.
    if (platform::readFirstLine(ConfigFileName, platform::MaxWindowsPath))
        text = platform::readFile(ConfigFileName, MaxSharedFileSize);
    // In the code page where it fits: other programs read this file too.
    platform::writeFile(ConfigFileName, replaceFirstLine(text, platform::toSharedText(folder)));
}

bool canHoldSharedConfigFile() {
    return platform::directoryExists(platform::windowsDirectory());
}

GameLocation locateGame() {
    GameLocation found;
    if (const auto chosen = rememberedGameDir()) {
        found.route = GameLocation::Route::Chosen;
        found.gameDir = *chosen;
        found.how = "the folder chosen in the dialog, kept in " + rememberedGameDirFile();
        return found;
    }
    // A registry that cannot be read sends the search on, and says why.
    std::optional<std::string> registered;
    try {
        registered = registryGameDir();
    } catch (const Error& error) {
        found.problems.push_back(error.what());
    }
    if (registered) {
        if (platform::isGameFolder(*registered)) {
            found.route = GameLocation::Route::Registry;
            found.gameDir = *registered;
            found.how = "the game's registry key";
            return found;
        }
        found.problems.push_back("The game's registry key names \"" + *registered +
                                 "\", which does not hold the game.");
    }

    const platform::PrefixSettings settings = prefixSettings({});
    std::vector<platform::PrefixCandidate> prefixes =
        platform::prefixCandidates(settings.home, settings.dataHome, settings.configHome);
    // The prefix in use is looked into first, wherever it is.
    const std::string prefix = platform::winePrefix();
    if (!prefix.empty())
        prefixes.insert(prefixes.begin(), {prefix, "the prefix in use"});
    std::vector<platform::GameCopy> copies = platform::launcherGameCopies(
        settings.home, settings.dataHome, settings.configHome, prefixes);
    // The copy the prefix in use was chosen for comes first.
    std::stable_partition(copies.begin(), copies.end(), [&](const platform::GameCopy& copy) {
        return !copy.prefix.empty() && copy.prefix == prefix;
    });
    if (!copies.empty()) {
        found.route = GameLocation::Route::Launcher;
        // In the prefix's own terms where one of its drives holds it (Z: for the whole disk),
        // as the game and the programs sharing Morvaneutil.cfg see it.
        found.gameDir = withSeparator(platform::programPathOf(copies.front().folder));
        found.how = copies.front().where;
    }
    return found;
}

void searchGameDir(SearchView& view) {
    if (GameDirFound)
        return;
    ConfigFileName = platform::windowsDirectory() + "\\Morvaneutil.cfg";

    const GameLocation found = locateGame();
    g_found = found;
    if (found.route != GameLocation::Route::None) {
        setGameDir(found.gameDir);
        GameDirFound = true;
        view.showBackupsOf(LevelDir);
        return;
    }
    // Read before the registry's box, so that the box can say what comes next.
    std::string configProblem;
    std::optional<std::string> line;
    try {
        line = configuredGameDir();
    } catch (const Error& error) {
        configProblem = error.what();
    }
    std::string next;
    if (line)
        next = "The game's folder is taken from " + platform::displayPath(ConfigFileName) + ".";
    std::string problems;
    for (const std::string& problem : found.problems)
        problems += (problems.empty() ? "" : "\n") + problem;
    showMessage("Avp Path Registry Entry Not Found!!!!!",
                joinLines({problems, platform::winePrefixReport(), next}));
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
    g_found.how = platform::displayPath(ConfigFileName);
    setGameDir(*line);
    GameDirFound = true;
    view.showBackupsOf(LevelDir);
}

std::string shownFolder(const std::string& folder) {
    return !folder.empty() && folder.front() == '/' ? folder : platform::displayPath(folder);
}

std::string gameLocationDetails() {
    std::string text;
    if (!GameDir.empty()) {
        text = "Game folder: " + shownFolder(GameDir);
        if (!g_found.how.empty())
            text += "\nFound through " + g_found.how;
    }
    if (const std::string prefix = platform::winePrefix(); !prefix.empty()) {
        text += (text.empty() ? "" : "\n") + std::string("Wine prefix: ") + prefix;
        if (const platform::PrefixChoice* choice = platform::winePrefixChoice())
            text += " (" + choice->where + ")";
    }
    const std::string file = rememberedGameDirFile();
    if (!file.empty())
        text += (text.empty() ? "" : "\n") +
                std::string("The folder chosen here is kept for you in ") + file +
                " and is used at every start until you choose another.";
    return text;
}

platform::GameCheck prefixHoldsGame(const std::string& prefix) {
    return platform::prefixHoldsGame(prefix, GameKey, SharedConfigFile);
}

platform::PrefixSettings prefixSettings(const std::string& commandLinePrefix) {
    platform::PrefixSettings settings;
    settings.commandLine = commandLinePrefix;
    settings.environment = platform::environmentVariable("WINEPREFIX");
    settings.home = platform::environmentVariable("HOME");
    settings.dataHome = platform::environmentVariable("XDG_DATA_HOME");
    settings.configHome = platform::environmentVariable("XDG_CONFIG_HOME");
    if (settings.home.empty())
        settings.home = "/";
    return settings;
}

GivenPrefix givenPrefix(const std::string& typed, const std::string& home,
                        const std::string& currentFolder) {
    GivenPrefix given;
    std::string& path = given.path;
    path = typed;
    if (path == "~" || path.compare(0, 2, "~/") == 0)
        path = home + path.substr(1);
    else if (!path.empty() && path.front() != '/')
        path = currentFolder + (currentFolder.empty() || currentFolder.back() == '/' ? "" : "/") +
               path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Steam's folder for an app holds the prefix in pfx; the folder itself is none.
    const bool isPrefix =
        platform::directoryExists(path + "/drive_c") || platform::fileExists(path + "/system.reg");
    if (!isPrefix && (platform::directoryExists(path + "/pfx/drive_c") ||
                      platform::fileExists(path + "/pfx/system.reg"))) {
        given.note =
            path + " is a Steam compatdata folder: using the prefix inside it, " + path + "/pfx";
        path += "/pfx";
    }
    return given;
}

platform::PrefixChoice decideGamePrefix(const platform::PrefixSettings& settings) {
    if (settings.commandLine.empty() && settings.environment.empty()) {
        // The player's last choice in the dialog names its prefix too.
        if (const auto kept = keptGameDir();
            kept && !kept->prefix.empty() && platform::directoryExists(kept->prefix) &&
            (kept->folder.empty() || kept->folder.front() != '/') && holdsGame(*kept)) {
            platform::PrefixChoice choice;
            choice.from = platform::PrefixChoice::From::Remembered;
            choice.path = kept->prefix;
            choice.where = "the game's folder was chosen there in the dialog";
            return choice;
        }
    }
    return platform::choosePrefix(settings, prefixHoldsGame);
}

std::string usingPrefixLine(const platform::PrefixChoice& choice) {
    return "using the Wine prefix " + choice.path + " (" + choice.where + ")";
}

std::string chooseGamePrefix(const std::string& commandLinePrefix) {
    const platform::PrefixSettings settings = prefixSettings(commandLinePrefix);
    const platform::PrefixChoice choice = decideGamePrefix(settings);
    if (choice.path.empty()) // no prefix to work in: Windows
        return {};
    platform::useWinePrefix(choice);
    std::string line = usingPrefixLine(choice);
    if (choice.shouldRemember) {
        const std::string file = platform::rememberedPrefixFile(settings.home, settings.configHome);
        try {
            platform::rememberPrefix(file, choice.path);
        } catch (const Error& error) {
            // Only the next start's search is slower: say so and go on.
            line += "; cannot remember it in " + file + ": " + error.what();
        }
    }
    return line;
}

std::string dialogStartFolder() {
#ifdef _WIN32
    return {};
#else
    // No prefix to browse (a Steam or Heroic copy on the Linux disk): the home folder, from
    // which "/" is one step up.
    if (platform::directoryExists(platform::windowsDirectory()))
        return {};
    return platform::environmentVariable("HOME");
#endif
}

} // namespace torvex::gamedir
