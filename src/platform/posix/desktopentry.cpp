#include "platform/DesktopEntry.h"
#include "platform/SystemError.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

constexpr const char* EntryName = "torvex.desktop";
constexpr const char* IconName = "torvex.png";
constexpr std::uint64_t MaxEntrySize = 64 * 1024;

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// $XDG_DATA_HOME, else ~/.local/share; a relative $XDG_DATA_HOME is invalid and is ignored.
std::string dataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    std::string home;
    if (const char* value = std::getenv("HOME"))
        home = value;
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    if (home.empty())
        throw SystemError("no home folder: neither HOME nor the user database names one");
    return home + "/.local/share";
}

// Creates the folder and those above it that are missing.
void makeFolders(const std::string& folder) {
    if (folder == "/" || directoryExists(folder))
        return;
    makeFolders(parentOf(folder));
    if (!createDirectory(folder) && !directoryExists(folder))
        throw SystemError("cannot create the folder " + folder + ": " + lastFileError());
}

// The sizes of the icon theme's folders that hold the program's icon under `hicolor`.
std::vector<std::string> iconSizes(const std::string& hicolor) {
    std::vector<std::string> sizes;
    if (!directoryExists(hicolor))
        return sizes;
    for (const std::string& size : listDirectories(hicolor))
        if (fileExists(hicolor + "/" + size + "/apps/" + IconName))
            sizes.push_back(size);
    return sizes;
}

} // namespace

std::vector<std::string> installDesktopEntry(const std::string& executable) {
    if (executable.empty() || executable.front() != '/')
        throw SystemError("cannot tell where this program is: /proc/self/exe cannot be read");
    const std::string prefix = parentOf(parentOf(executable));
    const std::string shipped = prefix + "/share/applications/" + EntryName;
    if (!fileExists(shipped))
        throw SystemError("this copy of Torvex has no menu entry to install: " + shipped +
                          " is missing (it is there in the portable folder and once installed)");
    const std::string entry = desktopEntryFor(readFile(shipped, MaxEntrySize), executable);

    const std::string data = dataHome();
    std::vector<std::string> done;
    const std::string sourceIcons = prefix + "/share/icons/hicolor";
    const std::vector<std::string> sizes = iconSizes(sourceIcons);
    for (const std::string& size : sizes) {
        const std::string folder = data + "/icons/hicolor/" + size + "/apps";
        makeFolders(folder);
        const std::string from = sourceIcons + "/" + size + "/apps/" + IconName;
        if (!copyFile(from, folder + "/" + IconName))
            throw SystemError("cannot write the icon " + folder + "/" + IconName + ": " +
                              lastFileError());
    }
    if (!sizes.empty())
        done.push_back("wrote the icon in " + std::to_string(sizes.size()) + " sizes to " + data +
                       "/icons/hicolor");
    // The entry last: a menu that shows it finds its icon.
    makeFolders(data + "/applications");
    const std::string target = data + "/applications/" + EntryName;
    writeFile(target, entry);
    done.push_back("wrote the menu entry " + target + ", which starts " + executable);
    return done;
}

std::vector<std::string> removeDesktopEntry() {
    const std::string data = dataHome();
    const std::string target = data + "/applications/" + EntryName;
    std::vector<std::string> done;
    if (!fileExists(target)) {
        done.push_back("no menu entry to remove: " + target + " does not exist");
        return done;
    }
    if (readFile(target, MaxEntrySize).find(DesktopEntryMark) == std::string::npos)
        throw SystemError(target + " was not written by torvex --install-desktop-entry; "
                                   "it is left as it is");
    // The entry first: a menu never shows it without its icon.
    if (!deleteFile(target))
        throw SystemError("cannot remove " + target + ": " + lastFileError());
    done.push_back("removed the menu entry " + target);
    const std::string icons = data + "/icons/hicolor";
    const std::vector<std::string> sizes = iconSizes(icons);
    for (const std::string& size : sizes) {
        const std::string icon = icons + "/" + size + "/apps/" + IconName;
        if (!deleteFile(icon))
            throw SystemError("cannot remove " + icon + ": " + lastFileError());
    }
    if (!sizes.empty())
        done.push_back("removed the icon in " + std::to_string(sizes.size()) + " sizes from " +
                       icons);
    return done;
}

} // namespace torvex::platform
