#pragma once
// What --find-prefix answers: the Wine prefix a start would use and how it would choose it.
// It only looks. A start remembers the prefix its search found; this remembers nothing, so a
// script or ./run.sh asking first leaves the next start's choice as it was.

#include <QString>

#include <string>

namespace torvex {

struct FoundPrefix {
    std::string line; // "using the Wine prefix ... (how); it holds the game"
    bool holdsGame = false;
};

// `commandLinePrefix`: --prefix as given, empty when not.
FoundPrefix findGamePrefix(const QString& commandLinePrefix);

} // namespace torvex
