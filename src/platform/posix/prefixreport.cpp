// What the player is told about the prefix in use when the game was not found in it.
#include "platform/PrefixSearch.h"

#include "platform/paths.h"
#include "platform/posix/HostFolders.h"

namespace torvex::platform {

namespace {

// The prefix in use and how it came to be chosen, for the messages of a failed search.
PrefixChoice g_choice;
bool g_chosen = false;

} // namespace

void useWinePrefix(const PrefixChoice& choice) {
    g_choice = choice;
    g_chosen = true;
    setWinePrefix(choice.path);
}

const PrefixChoice* winePrefixChoice() {
    return g_chosen ? &g_choice : nullptr;
}

std::string winePrefixReport() {
    using posix::exists;
    using posix::isDirectory;
    const std::string prefix = winePrefix();
    std::string report = "Torvex looked in the Wine prefix " + prefix;
    if (g_chosen && !g_choice.where.empty())
        report += " (" + g_choice.where + ")";
    if (exists(prefix) && !isDirectory(prefix))
        report += ", which is not a folder";
    else if (!isDirectory(prefix))
        report += ", which does not exist";
    else if (!exists(prefix + "/system.reg"))
        report += ", which has no registry (system.reg)";
    report += ".";
    if (g_chosen && g_choice.from == PrefixChoice::From::Default) {
        if (g_choice.looked.empty()) {
            report += "\nNo other prefix was found in ~/.wine, the Steam libraries, Heroic, "
                      "Lutris, Bottles or PlayOnLinux.";
        } else {
            report += "\nNone of these prefixes holds the game:" +
                      boundedList(g_choice.looked, MaxPlacesShown);
        }
        report += boundedList(g_choice.problems, MaxPlacesShown);
    }
    report += "\nTo point Torvex at another prefix, start it with --prefix PATH (or with "
              "WINEPREFIX set to PATH), PATH being the prefix the game is installed in.";
    return report;
}

} // namespace torvex::platform
