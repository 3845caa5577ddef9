#include "FindPrefix.h"

#include "gamedir/GameDirSearch.h"
#include "platform/PrefixSearch.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace torvex {

FoundPrefix findGamePrefix(const QString& commandLinePrefix) {
    const std::string given = commandLinePrefix.isEmpty()
                                  ? std::string()
                                  : QFileInfo(commandLinePrefix).absoluteFilePath().toStdString();
    const platform::PrefixChoice choice = gamedir::decideGamePrefix(gamedir::prefixSettings(given));
    FoundPrefix found;
    // No prefix at all on Windows: the game is the system's own.
    found.holdsGame =
        gamedir::prefixHoldsGame(choice.path.empty() ? platform::winePrefix() : choice.path);
    if (!choice.path.empty())
        found.line = "using the Wine prefix " + choice.path + " (" + choice.where + ")";
    found.line += found.holdsGame ? "; it holds the game" : "; it does not hold the game";
    return found;
}

} // namespace torvex
