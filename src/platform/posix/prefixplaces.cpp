// Finding the player's Wine or Proton prefixes among the places Wine, Steam, Heroic, Lutris,
// Bottles and PlayOnLinux keep them. Everything read here belongs to other programs: only
// regular files are opened, none is read beyond a small cap, and a folder that cannot be read
// is passed over.
#include "platform/PrefixSearch.h"

#include "platform/Error.h"
#include "platform/GameFolder.h"
#include "platform/LauncherFiles.h"
#include "platform/paths.h"
#include "platform/posix/HostFolders.h"
#include "platform/posix/LauncherPlaces.h"
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace torvex::platform {

namespace {

using namespace posix;

// Steam's compatdata folders are numbered by application: 3730 before 22350.
bool numericallyBefore(const std::string& a, const std::string& b) {
    // Names made only of digits come before all others. Among those, the shorter is the smaller
    // number and equal lengths compare as text, so no name is parsed and a long one cannot
    // overflow. Example: "3730" (4 digits) comes before "22350" (5), and "123" before "abc".
    const bool digitsA = allDigits(a);
    const bool digitsB = allDigits(b);
    if (digitsA != digitsB)
        return digitsA;
    if (digitsA && a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Gathers prefix candidates in the order they are offered, keeping each prefix once: when two
// paths resolve to the same real folder, for instance through a symbolic link, only the first is
// kept, with its description.
class Collector {
public:
    void add(const std::string& path, const std::string& where) {
        const std::string clean = withoutTrailingSlashes(path);
        if (!looksLikePrefix(clean))
            return;
        const std::string real = realPath(clean);
        // A path whose real location cannot be resolved is dropped, as is one whose real folder
        // was already seen.
        if (real.empty() || !m_seen.insert(real).second)
            return;
        m_found.push_back({clean, where});
    }

    // Moves the list out; it is meant to be called once, after the last add.
    std::vector<PrefixCandidate> take() { return std::move(m_found); }

private:
    std::set<std::string> m_seen;
    std::vector<PrefixCandidate> m_found;
};

void addSteam(Collector& found, const std::string& home) {
    // Each library offers compatdata/<app>/pfx for every app folder, with the apps taken in
    // numeric order.
    for (const std::string& library : steamLibraries(home)) {
        const std::string compat = library + "/steamapps/compatdata";
        std::vector<std::string> apps = subfolders(compat);
        std::sort(apps.begin(), apps.end(), numericallyBefore);
        for (const std::string& app : apps)
            found.add(compat + "/" + app + "/pfx",
                      "Steam library " + shortened(library, home) + ", app " + app);
    }
}

// The value of a `prefix:` line of a Lutris game file, quotes taken off.
std::vector<std::string> lutrisPrefixes(const std::string& text, const std::string& home) {
    // Reads line by line, and a line counts when its first non-blank text is prefix:, at any
    // indentation. The value is trimmed (which also removes a trailing CR), loses one pair of
    // matching quotes and has a leading ~/ replaced by home; only absolute results are kept.
    // Example: prefix: "~/Games/x" with home /home/p gives /home/p/Games/x.
    std::vector<std::string> prefixes;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 7, "prefix:") != 0)
            continue;
        std::string value = line.substr(first + 7);
        const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
        value.erase(value.begin(), std::find_if(value.begin(), value.end(), notBlank));
        value.erase(std::find_if(value.rbegin(), value.rend(), notBlank).base(), value.end());
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // Only "~/" is expanded; a bare "~" stays relative and is dropped below.
        if (value.compare(0, 2, "~/") == 0)
            value = home + value.substr(1);
        if (!value.empty() && value.front() == '/')
            prefixes.push_back(value);
    }
    return prefixes;
}

void addLutris(Collector& found, const std::string& home, const std::string& dataHome,
               const std::string& configHome) {
    // Game files in the config folder are taken before those in the data folder; the description
    // uses the file name without its 4-character .yml ending.
    for (const std::string& games : {configHome + "/lutris/games", dataHome + "/lutris/games"})
        for (const std::string& file : filesEndingIn(games, ".yml"))
            if (const auto text = readSmallFileIfReadable(games + "/" + file))
                for (const std::string& prefix : lutrisPrefixes(*text, home))
                    found.add(prefix, "Lutris game " + file.substr(0, file.size() - 4));
    // Every subfolder of ~/Games is offered, and add() keeps only those that look like prefixes.
    for (const std::string& game : subfolders(home + "/Games"))
        found.add(home + "/Games/" + game, "Lutris folder ~/Games");
}

void addBottles(Collector& found, const std::string& home, const std::string& dataHome) {
    for (const std::string& bottles :
         {dataHome + "/bottles/bottles",
          home + "/.var/app/com.usebottles.bottles/data/bottles/bottles"})
        for (const std::string& bottle : subfolders(bottles))
            found.add(bottles + "/" + bottle, "Bottles bottle " + bottle);
}

// Each game's own prefix (GamesConfig/<appName>.json), then Heroic's default prefixes.
void addHeroic(Collector& found, const std::string& home, const std::string& configHome) {
    // Game files give their own prefixes first, each described by the config's name and the file
    // name without .json (5 characters).
    for (const HeroicConfig& heroic : heroicConfigs(home, configHome)) {
        const std::string games = heroic.folder + "/GamesConfig";
        for (const std::string& file : filesEndingIn(games, ".json"))
            if (const auto text = readSmallFileIfReadable(games + "/" + file))
                if (const auto prefix = heroicWinePrefix(*text))
                    found.add(*prefix, heroic.name + " game " + file.substr(0, file.size() - 5));
    }
    // Subfolders of the default folder are offered before those of its parent.
    for (const std::string& prefixes :
         {home + "/Games/Heroic/Prefixes/default", home + "/Games/Heroic/Prefixes"})
        for (const std::string& name : subfolders(prefixes))
            found.add(prefixes + "/" + name, "Heroic prefix " + name);
}

void addPlayOnLinux(Collector& found, const std::string& home) {
    const std::string prefixes = home + "/.PlayOnLinux/wineprefix";
    for (const std::string& name : subfolders(prefixes))
        found.add(prefixes + "/" + name, "PlayOnLinux prefix " + name);
}

} // namespace

// Libraries in order: each existing root, then the libraries its library lists name, with each
// real folder kept once. An entry that is not absolute is skipped, and a library is stored as
// written, minus trailing slashes, not as its resolved path.
std::vector<std::string> posix::steamLibraries(const std::string& home) {
    const std::string flatpak = home + "/.var/app/com.valvesoftware.Steam";
    const std::vector<std::string> roots = {home + "/.local/share/Steam", home + "/.steam/steam",
                                            flatpak + "/.local/share/Steam",
                                            flatpak + "/.steam/steam", flatpak + "/data/Steam"};
    std::vector<std::string> libraries;
    std::set<std::string> seen;
    const auto addLibrary = [&](const std::string& library) {
        if (library.empty() || library.front() != '/')
            return;
        const std::string real = realPath(library);
        if (!real.empty() && seen.insert(real).second)
            libraries.push_back(withoutTrailingSlashes(library));
    };
    for (const std::string& root : roots) {
        if (!isDirectory(root))
            continue;
        addLibrary(root);
        // Both places a library list may sit in are read; a missing or unreadable one adds
        // nothing.
        for (const char* list : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"})
            if (const auto text = readSmallFileIfReadable(root + list))
                for (const std::string& library : steamLibraryFolders(*text))
                    addLibrary(library);
    }
    return libraries;
}

// Only config folders that exist are returned, the first listed before the second.
std::vector<posix::HeroicConfig> posix::heroicConfigs(const std::string& home,
                                                      const std::string& configHome) {
    std::vector<HeroicConfig> configs;
    for (const HeroicConfig& config :
         {HeroicConfig{configHome + "/heroic", "Heroic"},
          HeroicConfig{home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic",
                       "Heroic (Flatpak)"}})
        if (isDirectory(config.folder))
            configs.push_back(config);
    return configs;
}

// Home is trimmed of trailing slashes and the data and config folders are derived from it. Since
// Collector keeps the first of any duplicates, the order of the sources here decides which
// description a shared prefix gets, with ~/.wine first.
std::vector<PrefixCandidate> prefixCandidates(const std::string& home, const std::string& dataHome,
                                              const std::string& configHome) {
    const std::string root = withoutTrailingSlashes(home);
    const std::string data = dataHomeOf(root, dataHome);
    const std::string config = configHomeOf(root, configHome);
    Collector found;
    found.add(root + "/.wine", "~/.wine");
    addSteam(found, root);
    addLutris(found, root, data, config);
    addBottles(found, root, data);
    addHeroic(found, root, config);
    addPlayOnLinux(found, root);
    return found.take();
}

GameCheck prefixHoldsGame(const std::string& prefix, const std::string& registryKey,
                          const std::string& configFile) {
    GameCheck check;
    // The registry is consulted only when the prefix has system.reg. The key's first value must be
    // text naming a folder that isGameFolder accepts once it is mapped into this prefix.
    if (exists(prefix + "/system.reg")) {
        try {
            if (const auto key = openMachineKeyIn(prefix, registryKey)) {
                if (const auto value = key->firstValue(); value)
                    if (const auto folder = registryText(*value)) {
                        // A key left behind by a moved or removed copy is no game.
                        if (!folder->empty() && isGameFolder(hostPathIn(prefix, *folder))) {
                            check.holdsGame = true;
                            return check;
                        }
                        // The key exists but names a folder that does not hold the game; the
                        // message is kept and the configuration file is still tried below.
                        check.problem = prefix + ": the game's registry key names \"" + *folder +
                                        "\", which does not hold the game";
                    }
            }
        } catch (const std::exception& error) {
            // A damaged registry may still have a readable configuration file beside it.
            check.problem = error.what();
        }
    }
    // configFile is a program path, mapped into this prefix's drives; with no such file, the
    // problem the registry left, if any, is what the caller sees.
    const std::string configHost = hostPathIn(prefix, configFile);
    if (!exists(configHost))
        return check;
    std::string text;
    try {
        // readSmallFile here throws Error rather than returning empty, so a read failure becomes
        // the problem and the prefix is not taken.
        text = readSmallFile(configHost);
    } catch (const Error& error) {
        check.problem = error.what();
        return check;
    }
    const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
    // The first line, up to CR or LF, must name a folder that exists in the prefix; a problem left
    // from the registry stays set even when this succeeds.
    check.holdsGame = !firstLine.empty() && isDirectory(hostPathIn(prefix, firstLine));
    return check;
}

} // namespace torvex::platform
