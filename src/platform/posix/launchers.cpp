// The copies of the game that Linux launchers record: Steam's app manifests, Heroic's list of
// installed games, and what GOG's and Steam's Windows installers leave inside a prefix.
#include "platform/GameCopies.h"

#include "platform/GameFolder.h"
#include "platform/LauncherFiles.h"
#include "platform/posix/HostFolders.h"
#include "platform/posix/LauncherPlaces.h"

#include <set>

namespace torvex::platform {

namespace {

using namespace posix;

// Steam's application number of "Aliens versus Predator Classic 2000".
const char* const SteamApp = "3730";

// Where Windows installers put games inside a prefix's drive C:.
const char* const InstallFolders[] = {
    "GOG Games",
    "Program Files (x86)/GOG Galaxy/Games",
    "Program Files/GOG Galaxy/Games",
    "Program Files (x86)/Steam/steamapps/common",
    "Program Files/Steam/steamapps/common",
};

// Folders looked at in one install folder: a player's is far smaller.
constexpr std::size_t MaxGamesPerFolder = 256;

// Collects game copies without repeats: add keeps only folders isGameFolder accepts and keys each
// by its resolved real path, so one install reached through a link or by several launchers is
// listed once, under whichever source found it first.
class Copies {
public:
    void add(const std::string& folder, const std::string& prefix, const std::string& where) {
        const std::string clean = withoutTrailingSlashes(folder);
        if (!isGameFolder(clean))
            return;
        const std::string real = realPath(clean);
        // A path that cannot be resolved is dropped, since it cannot be compared with the others.
        if (real.empty() || !m_seen.insert(real).second)
            return;
        // The prefix is recorded only when it looks like a Wine prefix; otherwise the copy is
        // still kept, with an empty prefix.
        m_found.push_back({clean, looksLikePrefix(prefix) ? prefix : std::string(), where});
    }
    std::vector<GameCopy> take() { return std::move(m_found); }

private:
    std::set<std::string> m_seen;
    std::vector<GameCopy> m_found;
};

void addSteam(Copies& copies, const std::string& home) {
    for (const std::string& library : steamLibraries(home)) {
        const std::string apps = library + "/steamapps/";
        // For each Steam library, the app's manifest names its folder under steamapps/common, and
        // compatdata/<app>/pfx is offered as its prefix; libraries without a readable manifest are
        // skipped.
        const auto manifest = readSmallFileIfReadable(apps + "appmanifest_" + SteamApp + ".acf");
        if (!manifest)
            continue;
        if (const auto folder = steamInstallDir(*manifest))
            copies.add(apps + "common/" + *folder, apps + "compatdata/" + SteamApp + "/pfx",
                       "Steam library " + shortened(library, home) + ", app " + SteamApp);
    }
}

void addHeroic(Copies& copies, const std::string& home, const std::string& configHome) {
    for (const HeroicConfig& heroic : heroicConfigs(home, configHome)) {
        const auto installed = readSmallFileIfReadable(heroic.folder + "/gog_store/installed.json");
        if (!installed)
            continue;
        for (const HeroicGame& game : heroicInstalledGames(*installed)) {
            // The name becomes a file name: nothing that leads elsewhere.
            std::string prefix;
            // An appName with a slash, or "." or "..", would point the config path outside
            // GamesConfig, so no prefix is looked up for it; the copy is still added without one.
            if (game.appName.find('/') == std::string::npos && game.appName != "." &&
                game.appName != "..")
                if (const auto config = readSmallFileIfReadable(heroic.folder + "/GamesConfig/" +
                                                                game.appName + ".json"))
                    prefix = heroicWinePrefix(*config).value_or(std::string());
            copies.add(game.installPath, prefix, heroic.name + " game " + game.appName);
        }
    }
}

void addInsidePrefixes(Copies& copies, const std::vector<PrefixCandidate>& prefixes,
                       const std::string& home) {
    for (const PrefixCandidate& prefix : prefixes)
        for (const char* place : InstallFolders) {
            const std::string folder = prefix.path + "/drive_c/" + place;
            std::vector<std::string> games = subfolders(folder);
            // Only the first MaxGamesPerFolder sorted subfolders are tried, bounding the work on a
            // very large install folder.
            if (games.size() > MaxGamesPerFolder)
                games.resize(MaxGamesPerFolder);
            std::string windowsPlace = place;
            // The description shows the Windows path, e.g. "Program Files/Steam/steamapps/common"
            // becomes "C:\Program Files\Steam\steamapps\common\<game>".
            for (char& c : windowsPlace)
                c = c == '/' ? '\\' : c;
            for (const std::string& game : games)
                copies.add(folder + "/" + game, prefix.path,
                           "C:\\" + windowsPlace + "\\" + game + " in " + prefix.where + " (" +
                               shortened(prefix.path, home) + ")");
        }
}

} // namespace

std::vector<GameCopy> launcherGameCopies(const std::string& home, const std::string& dataHome,
                                         const std::string& configHome,
                                         const std::vector<PrefixCandidate>& prefixes) {
    (void)dataHome;
    // Trailing slashes are trimmed first so shortened and the derived paths all see one form of
    // home; dataHome is not used.
    const std::string root = withoutTrailingSlashes(home);
    Copies copies;
    // This order decides which description a copy found several ways keeps: Steam first, then
    // Heroic, then the prefixes.
    addSteam(copies, root);
    addHeroic(copies, root, configHomeOf(root, configHome));
    addInsidePrefixes(copies, prefixes, root);
    return copies.take();
}

} // namespace torvex::platform
