#pragma once
// What --find-prefix answers: the Wine prefix a start would use and how it would choose it.
// It only looks. A start remembers the prefix its search found; this remembers nothing, so a
// script or ./run.sh asking first leaves the next start's choice as it was.

#include "gamedir/GameDirSearch.h"

#include <QString>

#include <string>

namespace torvex {

struct FoundPrefix {
    // "using the Wine prefix ... (how); the game is in ..., found through ...", or "...; it
    // does not hold the game" with why each place it looked at was passed over
    std::string line;
    bool holdsGame = false;
};

// --prefix as typed (empty when not given), as the prefix to use: see gamedir::givenPrefix. Its
// note says when Steam's compatdata folder was given for the pfx folder inside it.
gamedir::GivenPrefix prefixFromCommandLine(const QString& typed);

// `commandLinePrefix`: --prefix as given, empty when not.
FoundPrefix findGamePrefix(const QString& commandLinePrefix);

} // namespace torvex
