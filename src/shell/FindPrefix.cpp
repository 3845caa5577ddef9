#include "FindPrefix.h"

#include "gamedir/GameDirSearch.h"
#include "platform/PrefixSearch.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <cstdlib>

namespace torvex {

#ifndef _WIN32
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace
#endif

FoundPrefix findGamePrefix(const QString& commandLinePrefix) {
    FoundPrefix found;
#ifdef _WIN32
    (void)commandLinePrefix;
    found.holdsGame = gamedir::prefixHoldsGame(platform::winePrefix());
#else
    platform::PrefixSettings settings;
    if (!commandLinePrefix.isEmpty())
        settings.commandLine = QFileInfo(commandLinePrefix).absoluteFilePath().toStdString();
    settings.environment = environment("WINEPREFIX");
    settings.home = environment("HOME");
    settings.dataHome = environment("XDG_DATA_HOME");
    settings.configHome = environment("XDG_CONFIG_HOME");
    if (settings.home.empty())
        settings.home = "/";
    const platform::PrefixChoice choice =
        platform::choosePrefix(settings, [](const std::string& prefix, std::string* problem) {
            return gamedir::prefixHoldsGame(prefix, problem);
        });
    found.holdsGame = gamedir::prefixHoldsGame(choice.path);
    found.line = "using the Wine prefix " + choice.path + " (" + choice.where + ")";
#endif
    found.line += found.holdsGame ? "; it holds the game" : "; it does not hold the game";
    return found;
}

} // namespace torvex
