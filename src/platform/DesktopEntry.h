#pragma once
// A menu entry for a copy of the program that no package installed (the portable Linux folder,
// unpacked anywhere): written on request into the player's own XDG folders, naming this copy by
// its absolute path, and taken away again. Linux only.

#include <string>
#include <vector>

namespace torvex::platform {

// Marks an entry as written by installDesktopEntry, so that removing takes only such an entry.
inline constexpr const char* DesktopEntryMark =
    "X-Torvex-Written-By=torvex --install-desktop-entry";

// The entry for the program at `executable` (an absolute host path), made from the entry the
// program ships (`shipped`, the text of share/applications/torvex.desktop): its Exec and
// TryExec name that file, quoted and escaped as freedesktop.org's desktop entry format has
// it, and it carries DesktopEntryMark.
std::string desktopEntryFor(const std::string& shipped, const std::string& executable);

// Writes the entry of the program at `executable` (an absolute host path; the running program's
// is executablePath()) to $XDG_DATA_HOME/applications/torvex.desktop and its
// icons, from the copy's share/icons/hicolor/, to $XDG_DATA_HOME/icons/hicolor/ (XDG_DATA_HOME
// defaults to ~/.local/share), replacing what stood there. The program must sit in bin/ beside
// share/applications/torvex.desktop. Returns what was done, a line each; throws Error.
std::vector<std::string> installDesktopEntry(const std::string& executable);

// Removes the entry and its icons when the entry carries DesktopEntryMark; one written any
// other way is left as it is, and that is a Error. Returns what was done, a line each.
std::vector<std::string> removeDesktopEntry();

} // namespace torvex::platform
