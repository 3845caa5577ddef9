/*
 * Answers --find-prefix by running the same prefix choice and game search a start would, with the
 * chosen prefix set only while the search runs. prefixFromCommandLine turns the typed --prefix
 * into a GivenPrefix. findGamePrefix passes that path to the prefix settings and builds one line
 * from three parts: the given prefix's note, the prefix chosen, and either where the game was
 * found or why each place looked at was passed over.
 */
#include "FindPrefix.h"

#include "gamedir/GameDirSearch.h"
#include "platform/Environment.h"
#include "platform/PrefixSearch.h"
#include "platform/paths.h"

#include <QDir>

namespace torvex {

gamedir::GivenPrefix prefixFromCommandLine(const QString& typed) {
    // An absent --prefix yields a default GivenPrefix, so the settings alone decide the prefix.
    if (typed.isEmpty())
        return {};
    return gamedir::givenPrefix(typed.toStdString(), platform::environmentVariable("HOME"),
                                QDir::currentPath().toStdString());
}

FoundPrefix findGamePrefix(const QString& commandLinePrefix) {
    const gamedir::GivenPrefix given = prefixFromCommandLine(commandLinePrefix);
    const platform::PrefixChoice choice =
        gamedir::decideGamePrefix(gamedir::prefixSettings(given.path));
    FoundPrefix found;
    if (!given.note.empty())
        found.line = given.note + "\n";
    // The search for the game itself runs in the prefix a start would use; nothing is kept.
    if (!choice.path.empty()) {
        platform::setWinePrefix(choice.path);
        found.line += gamedir::usingPrefixLine(choice);
    }
    const gamedir::GameLocation location = gamedir::locateGame();
    std::vector<std::string> reasons = choice.problems;
    if (location.route != gamedir::GameLocation::Route::None) {
        found.holdsGame = true;
        // The game's place follows usingPrefixLine's text after "; ", but directly after a note's
        // newline or on an empty line; with only the note "X\n", the line becomes "X\nthe game is
        // in ...".
        found.line += (found.line.empty() || found.line.back() == '\n' ? "" : "; ") +
                      std::string("the game is in ") + gamedir::shownFolder(location.gameDir) +
                      ", found through " + location.how;
    } else {
        // No prefix at all on Windows: the game is the system's own.
        const platform::GameCheck check =
            gamedir::prefixHoldsGame(choice.path.empty() ? platform::winePrefix() : choice.path);
        found.holdsGame = check.holdsGame;
        found.line += found.holdsGame ? "; it holds the game" : "; it does not hold the game";
        reasons.insert(reasons.end(), location.problems.begin(), location.problems.end());
        if (!check.problem.empty())
            reasons.push_back(check.problem);
        found.line += platform::boundedList(reasons, platform::MaxPlacesShown);
    }
    // Clearing it here is what leaves the next start's choice untouched.
    platform::setWinePrefix({});
    return found;
}

} // namespace torvex
