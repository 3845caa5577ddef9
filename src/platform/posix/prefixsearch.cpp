// Finding the player's Wine or Proton prefix among the places Wine, Steam, Lutris and Bottles
// keep them. Everything read here belongs to other programs: only regular files are opened,
// none is read beyond a small cap, and a folder that cannot be read is passed over.
#include "platform/PrefixSearch.h"

#include "platform/SystemError.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/FileSteps.h"
#include "platform/posix/ReadFile.h"
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

// The cap passed to readRegularFile: 1 << 20, or 1048576 bytes.
constexpr std::size_t SmallFileLimit = 1 << 20; // libraryfolders.vdf, Lutris games, our own

// stat follows symbolic links, so a link to a folder counts as one and a dangling link does not.
bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Also goes through stat, so a dangling link does not exist here, unlike with an lstat check.
bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A whole small regular file; nullopt, with the reason in `problem`, when it cannot be read.
std::optional<std::string> readSmallFile(const std::string& path, std::string* problem = nullptr) {
    // Pieces from readRegularFile are appended in order. Only SystemError is caught, so other
    // exceptions still reach the caller, and problem is written only when it is given.
    try {
        std::string text;
        posix::readRegularFile(path, path, SmallFileLimit, [&](std::string_view piece) {
            text.append(piece);
            return true;
        });
        return text;
    } catch (const SystemError& error) {
        if (problem)
            *problem = error.what();
        return std::nullopt;
    }
}

// Sub-folders of a folder (following symbolic links), sorted by name; none when unreadable.
std::vector<std::string> subfolders(const std::string& folder) {
    // An unreadable folder yields nothing. Each entry is stat'ed by its full path so that links to
    // folders count, and the result is in byte order, not readdir order.
    std::vector<std::string> names;
    posix::Dir dir(::opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = dir.next()) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && isDirectory(folder + "/" + name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Files of a folder whose names end in `suffix`, sorted.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    posix::Dir dir(::opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = dir.next()) {
        const std::string name = entry->d_name;
        // The name must be longer than the suffix, so a file called just ".yml" is left out; the
        // test looks at the name alone.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Steam's compatdata folders are numbered by application: 3730 before 22350.
bool allDigits(const std::string& text) {
    // An empty string is not all digits, so it sorts among the other names.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Example: "3730" against "22350": both are all digits with lengths 4 and 5, so 3730 comes first,
// where text comparison alone would put "22350" first.
bool numericallyBefore(const std::string& a, const std::string& b) {
    const bool digitsA = allDigits(a);
    const bool digitsB = allDigits(b);
    if (digitsA != digitsB)
        return digitsA;
    if (digitsA && a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The resolved absolute path with every link followed, or empty when it cannot be resolved, as for
// a missing path.
std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool looksLikePrefix(const std::string& path) {
    // A folder counts as a prefix when it has either the registry file or the C drive folder; both
    // checks follow links.
    return isDirectory(path) && (exists(path + "/system.reg") || isDirectory(path + "/drive_c"));
}

std::string withoutTrailingSlashes(std::string path) {
    // Root stays "/" rather than becoming empty, and "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "~" written for the home folder in messages, as players know it.
std::string shortened(const std::string& path, const std::string& home) {
    // The match must end at a path boundary: with home /home/p, "/home/p/x" becomes "~/x" and
    // "/home/p" becomes "~", while "/home/pat" is unchanged. An empty or root home shortens
    // nothing, since it would match every path.
    if (!home.empty() && home != "/" && path.compare(0, home.size(), home) == 0 &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

// Gathers candidates in the order they are offered, each real folder once: a second path to a
// folder already seen is dropped, and the first description stays.
class Collector {
public:
    explicit Collector(std::string home) : m_home(std::move(home)) {}

    void add(const std::string& path, const std::string& where) {
        const std::string clean = withoutTrailingSlashes(path);
        if (!looksLikePrefix(clean))
            return;
        const std::string real = realPath(clean);
        // An unresolvable path is dropped; insert's second member is false for a folder seen
        // before.
        if (real.empty() || !m_seen.insert(real).second)
            return;
        m_found.push_back({clean, where});
    }

    // Moves the list out, to be called once after the last add.
    std::vector<PrefixCandidate> take() { return std::move(m_found); }
    const std::string& home() const { return m_home; }

private:
    std::string m_home;
    std::set<std::string> m_seen;
    std::vector<PrefixCandidate> m_found;
};

void addSteam(Collector& found, const std::string& home) {
    // Every root that exists is itself a library and may list more in either library file; each
    // library is kept once by real path, in the order it is found.
    const std::string flatpak = home + "/.var/app/com.valvesoftware.Steam";
    const std::vector<std::string> roots = {home + "/.local/share/Steam", home + "/.steam/steam",
                                            flatpak + "/.local/share/Steam",
                                            flatpak + "/.steam/steam", flatpak + "/data/Steam"};
    std::vector<std::string> libraries;
    std::set<std::string> seen;
    const auto addLibrary = [&](const std::string& library) {
        const std::string real = realPath(library);
        if (!real.empty() && seen.insert(real).second)
            libraries.push_back(withoutTrailingSlashes(library));
    };
    for (const std::string& root : roots) {
        if (!isDirectory(root))
            continue;
        addLibrary(root);
        for (const char* list : {"/steamapps/libraryfolders.vdf", "/config/libraryfolders.vdf"})
            if (const auto text = readSmallFile(root + list))
                for (const std::string& library : steamLibraryFolders(*text))
                    addLibrary(library);
    }
    // Each library's compatdata holds one folder per app, taken in numeric order, and that
    // folder's pfx subfolder is offered.
    for (const std::string& library : libraries) {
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
    std::vector<std::string> prefixes;
    std::size_t start = 0;
    // Each line whose first non-blank text is prefix: gives one value, trimmed of white space (a
    // CR included), stripped of one pair of matching quotes, and with a leading ~/ turned into
    // home. Only absolute values are kept, so an empty or relative value is ignored.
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
        if (value.compare(0, 2, "~/") == 0)
            value = home + value.substr(1);
        if (!value.empty() && value.front() == '/')
            prefixes.push_back(value);
    }
    return prefixes;
}

void addLutris(Collector& found, const std::string& home, const std::string& dataHome,
               const std::string& configHome) {
    // Config games come before data games, and the .yml ending (4 characters) is cut from the
    // description.
    for (const std::string& games : {configHome + "/lutris/games", dataHome + "/lutris/games"})
        for (const std::string& file : filesEndingIn(games, ".yml"))
            if (const auto text = readSmallFile(games + "/" + file))
                for (const std::string& prefix : lutrisPrefixes(*text, home))
                    found.add(prefix, "Lutris game " + file.substr(0, file.size() - 4));
    // Each subfolder of ~/Games is offered; add() keeps only those that look like prefixes.
    for (const std::string& game : subfolders(home + "/Games"))
        found.add(home + "/Games/" + game, "Lutris folder ~/Games");
}

void addBottles(Collector& found, const std::string& home, const std::string& dataHome) {
    // The two bottles folders are taken in the order written, the one under the data folder first.
    for (const std::string& bottles :
         {dataHome + "/bottles/bottles",
          home + "/.var/app/com.usebottles.bottles/data/bottles/bottles"})
        for (const std::string& bottle : subfolders(bottles))
            found.add(bottles + "/" + bottle, "Bottles bottle " + bottle);
}

std::string dataHomeOf(const PrefixSettings& settings) {
    // Only an absolute data folder is used, trimmed of trailing slashes; otherwise .local/share
    // under home is used, as the XDG base directory rules do.
    return !settings.dataHome.empty() && settings.dataHome.front() == '/'
               ? withoutTrailingSlashes(settings.dataHome)
               : settings.home + "/.local/share";
}

std::string configHomeOf(const std::string& home, const std::string& configHome) {
    // Same rule for the config folder: an absolute value trimmed, otherwise .config under home.
    return !configHome.empty() && configHome.front() == '/' ? withoutTrailingSlashes(configHome)
                                                            : home + "/.config";
}

// The prefix in use and how it came to be chosen, for the messages of a failed search.
PrefixChoice g_choice;
// Tells apart a choice that was made from the default-constructed g_choice.
bool g_chosen = false;

} // namespace

std::vector<PrefixCandidate> prefixCandidates(const std::string& home, const std::string& dataHome,
                                              const std::string& configHome) {
    PrefixSettings settings;
    // Home is trimmed once here, so every source builds its paths on the same root; the order of
    // the add calls decides which description a prefix reached two ways keeps.
    settings.home = withoutTrailingSlashes(home);
    settings.dataHome = dataHome;
    const std::string data = dataHomeOf(settings);
    const std::string config = configHomeOf(settings.home, configHome);
    Collector found(settings.home);
    found.add(settings.home + "/.wine", "~/.wine");
    addSteam(found, settings.home);
    addLutris(found, settings.home, data, config);
    addBottles(found, settings.home, data);
    return found.take();
}

bool prefixHoldsGame(const std::string& prefix, const std::string& registryKey,
                     const std::string& configFile, std::string* problem) {
    // Here a key whose first value reads as text is enough, and the folder it names is not
    // checked. A registry that throws records its message, and the configuration file is still
    // tried.
    if (exists(prefix + "/system.reg")) {
        try {
            if (const auto key = openMachineKeyIn(prefix, registryKey)) {
                if (const auto value = key->firstValue(); value && registryText(*value))
                    return true;
            }
        } catch (const std::exception& error) {
            // A damaged registry may still have a readable configuration file beside it.
            if (problem)
                *problem = error.what();
        }
    }
    // configFile is a program path inside the prefix; a missing file means no game, and any
    // registry problem stays in place.
    const std::string configHost = hostPathIn(prefix, configFile);
    if (!exists(configHost))
        return false;
    std::string reason;
    const auto text = readSmallFile(configHost, &reason);
    if (!text) {
        if (problem)
            *problem = reason;
        return false;
    }
    // The first line, cut at CR or LF, must name an existing folder once it is mapped into the
    // prefix.
    const std::string firstLine = text->substr(0, text->find_first_of("\r\n"));
    return !firstLine.empty() && isDirectory(hostPathIn(prefix, firstLine));
}

PrefixChoice choosePrefix(const PrefixSettings& settings,
                          const std::function<bool(const std::string&, std::string*)>& holdsGame) {
    PrefixChoice choice;
    const std::string home = withoutTrailingSlashes(settings.home);
    // A command-line or environment prefix is taken as given, without asking holdsGame, and leaves
    // looked empty.
    if (!settings.commandLine.empty()) {
        choice.from = PrefixChoice::From::CommandLine;
        choice.path = settings.commandLine;
        choice.where = "--prefix";
        return choice;
    }
    if (!settings.environment.empty()) {
        choice.from = PrefixChoice::From::Environment;
        choice.path = settings.environment;
        choice.where = "WINEPREFIX";
        return choice;
    }
    // Runs holdsGame on one path and keeps any problem it reports for the final report; a path
    // that holds the game adds no problem.
    const auto tryOne = [&](const std::string& path) {
        std::string problem;
        if (holdsGame(path, &problem))
            return true;
        if (!problem.empty())
            choice.problems.push_back(problem);
        return false;
    };
    const std::string remembered =
        readRememberedPrefix(rememberedPrefixFile(home, settings.configHome));
    if (!remembered.empty()) {
        // The remembered prefix is listed among the places looked at even when it is no longer a
        // folder, and in that case holdsGame is not asked.
        choice.looked.push_back(shortened(remembered, home) + " (remembered)");
        if (isDirectory(remembered) && tryOne(remembered)) {
            choice.from = PrefixChoice::From::Remembered;
            choice.path = remembered;
            choice.where = "remembered from the last run";
            return choice;
        }
    }
    // Candidates are tried in prefixCandidates' order, and the first that holds the game wins.
    for (const PrefixCandidate& candidate :
         prefixCandidates(home, settings.dataHome, settings.configHome)) {
        choice.looked.push_back(shortened(candidate.path, home));
        if (tryOne(candidate.path)) {
            choice.from = PrefixChoice::From::Found;
            choice.path = candidate.path;
            choice.where = candidate.where;
            // Only a path not already stored is worth remembering. The comparison is on exact
            // strings, so the same folder written another way counts as new.
            choice.shouldRemember = candidate.path != remembered;
            return choice;
        }
    }
    // Nothing held the game, so the choice falls back to ~/.wine under home, keeping looked and
    // problems for winePrefixReport.
    choice.from = PrefixChoice::From::Default;
    choice.path = home + "/.wine";
    choice.where = "the default, as no prefix was found that holds the game";
    return choice;
}

std::string rememberedPrefixFile(const std::string& home, const std::string& configHome) {
    // Home is trimmed so that /home/p/ and /home/p name the same file.
    return configHomeOf(withoutTrailingSlashes(home), configHome) + "/torvex/prefix";
}

std::string readRememberedPrefix(const std::string& file) {
    const auto text = readSmallFile(file);
    if (!text)
        return {};
    const std::string line = text->substr(0, text->find_first_of("\r\n"));
    // Only an absolute first line is accepted; anything else reads as nothing remembered.
    return !line.empty() && line.front() == '/' ? line : std::string();
}

void rememberPrefix(const std::string& file, const std::string& prefix) {
    // Each missing folder on the way, as `mkdir -p` makes them.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw SystemError("Cannot make the folder " + folder + ": " + std::strerror(errno));
    }
    writeFile(file, prefix + "\n");
}

void useWinePrefix(const PrefixChoice& choice) {
    // The choice is kept for winePrefixReport before setWinePrefix makes winePrefix() return its
    // path.
    g_choice = choice;
    g_chosen = true;
    setWinePrefix(choice.path);
}

std::string winePrefixReport() {
    const std::string prefix = winePrefix();
    std::string report = "Torvex looked in the Wine prefix " + prefix;
    if (g_chosen && !g_choice.where.empty())
        report += " (" + g_choice.where + ")";
    // Checked in order: something that is not a folder, nothing at all, then a folder lacking
    // system.reg. stat follows links, so a dangling link reads as missing.
    if (exists(prefix) && !isDirectory(prefix))
        report += ", which is not a folder";
    else if (!isDirectory(prefix))
        report += ", which does not exist";
    else if (!exists(prefix + "/system.reg"))
        report += ", which has no registry (system.reg)";
    report += ".";
    // The places looked at and the problems are listed only when the search fell back to the
    // default; a prefix given, remembered or found gets only the hint below.
    if (g_chosen && g_choice.from == PrefixChoice::From::Default) {
        if (g_choice.looked.empty()) {
            report += "\nNo other prefix was found in ~/.wine, the Steam libraries, Lutris or "
                      "Bottles.";
        } else {
            report += "\nNone of these prefixes holds the game:";
            for (const std::string& place : g_choice.looked)
                report += "\n  " + place;
        }
        for (const std::string& problem : g_choice.problems)
            report += "\n" + problem;
    }
    report += "\nTo point Torvex at another prefix, start it with --prefix PATH (or with "
              "WINEPREFIX set to PATH), PATH being the prefix the game is installed in.";
    return report;
}

} // namespace torvex::platform
