// The order in which a prefix is chosen, the same whatever the system finds on its disk.
#include "platform/GameCopies.h"
#include "platform/PrefixSearch.h"

#include "platform/files.h"

namespace torvex::platform {

#ifndef _WIN32
namespace {

std::string withoutTrailingSlashes(std::string path) {
    // Stops at one character so that "/" stays the root instead of becoming empty; "/home/p//"
    // becomes "/home/p".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "~" written for the home folder in messages, as players know it.
std::string shortened(const std::string& path, const std::string& home) {
    // Home matches only as a whole path component: with home "/home/p", "/home/p/.wine" becomes
    // "~/.wine" but "/home/pa/.wine" is left as it is. An empty home or "/" would match every
    // path, so with those nothing is shortened.
    if (!home.empty() && home != "/" && path.compare(0, home.size(), home) == 0 &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

} // namespace
#endif

// Each line gets its own newline and indent; five lines with shown 3 give three lines then "and 2
// more", and with shown 0 only "and 5 more" remains.
std::string boundedList(const std::vector<std::string>& lines, std::size_t shown) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i)
        text += "\n  " + lines[i];
    if (lines.size() > shown)
        text += "\n  and " + std::to_string(lines.size() - shown) + " more";
    return text;
}

PrefixChoice choosePrefix(const PrefixSettings& settings,
                          const std::function<GameCheck(const std::string&)>& holdsGame) {
    PrefixChoice choice;
#ifdef _WIN32
    // No prefix: the game's registry and files are the system's own.
    (void)settings;
    (void)holdsGame;
    return choice;
#else
    // Trimmed once so that home + "/.wine" gets a single slash and shortened compares against the
    // same form.
    const std::string home = withoutTrailingSlashes(settings.home);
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
    // A problem is kept only for a place that does not hold the game, so a prefix that one route
    // found is not reported for failing the other.
    const auto tryOne = [&](const std::string& path) {
        GameCheck check = holdsGame(path);
        if (!check.holdsGame && !check.problem.empty())
            choice.problems.push_back(std::move(check.problem));
        return check.holdsGame;
    };
    const std::string remembered =
        readRememberedPrefix(rememberedPrefixFile(home, settings.configHome));
    if (!remembered.empty()) {
        choice.looked.push_back(shortened(remembered, home) + " (remembered)");
        // The remembered prefix must still exist before the game check runs; a deleted one is
        // listed as looked at and the search goes on.
        if (directoryExists(remembered) && tryOne(remembered)) {
            choice.from = PrefixChoice::From::Remembered;
            choice.path = remembered;
            choice.where = "remembered from the last run";
            return choice;
        }
    }
    const std::vector<PrefixCandidate> candidates =
        prefixCandidates(home, settings.dataHome, settings.configHome);
    for (const PrefixCandidate& candidate : candidates) {
        choice.looked.push_back(shortened(candidate.path, home));
        if (tryOne(candidate.path)) {
            choice.from = PrefixChoice::From::Found;
            choice.path = candidate.path;
            choice.where = candidate.where;
            // Only a found prefix other than the remembered one asks the caller to store it; every
            // other return leaves shouldRemember false.
            choice.shouldRemember = candidate.path != remembered;
            return choice;
        }
    }
    // A launcher's record leads to the game itself, whose prefix may hold no key: that is found
    // again at every start, so nothing is remembered.
    const std::vector<GameCopy> copies =
        launcherGameCopies(home, settings.dataHome, settings.configHome, candidates);
    if (!copies.empty()) {
        const GameCopy& copy = copies.front();
        choice.from = PrefixChoice::From::Found;
        choice.path = copy.prefix.empty() ? home + "/.wine" : copy.prefix;
        choice.where = copy.where;
        choice.gameDir = copy.folder;
        return choice;
    }
    choice.from = PrefixChoice::From::Default;
    choice.path = home + "/.wine";
    choice.where = "the default, as no prefix was found that holds the game";
    return choice;
#endif
}

} // namespace torvex::platform
