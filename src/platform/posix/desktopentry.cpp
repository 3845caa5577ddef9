/*
 * Installs and removes the program's menu entry and icon in the user's XDG data folder on Linux.
 * installDesktopEntry takes the prefix two levels above the executable, passes the entry shipped
 * under its share/applications through desktopEntryFor, copies each icon size found under
 * share/icons/hicolor, and writes the entry last. removeDesktopEntry deletes the entry only when
 * it carries DesktopEntryMark, and then the icon of every size present. The shipped files are read
 * by host path.
 */
#include "platform/DesktopEntry.h"
#include "platform/Environment.h"
#include "platform/Error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix/HostFolders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

constexpr const char* EntryName = "torvex.desktop";
constexpr const char* IconName = "torvex.png";
// Menu entries and icons are small: the largest icon is some 30 KB.
constexpr std::uintmax_t MaxFileSize = 1024 * 1024;

// Two calls strip two levels: "/opt/torvex/bin/torvex" gives "/opt/torvex/bin", then
// "/opt/torvex"; a name without a slash, or with only a leading one, gives "/".
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// $XDG_DATA_HOME, else ~/.local/share; a relative $XDG_DATA_HOME is invalid and is ignored.
std::string dataHome() {
    const std::string data = environmentVariable("XDG_DATA_HOME");
    const std::string home = posix::homeFolder();
    // The home is needed only when $XDG_DATA_HOME cannot serve: an absolute one works even without
    // a home.
    if (home.empty() && (data.empty() || data.front() != '/'))
        throw Error("no home folder: neither HOME nor the user database names one");
    return posix::dataHomeOf(home, data);
}

// The copy's own files are read by host path: the folder a player unpacked it in may have any
// name, a backslash included, which the file functions' program paths would take for a
// separator.
bool hostFileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string readHostFile(const std::string& path) {
    std::error_code error;
    // The size is checked before anything is read, so a file over 1 MiB is refused without being
    // loaded.
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw Error("cannot read " + path + ": " + error.message());
    if (size > MaxFileSize)
        throw Error(path + " is larger than a menu entry or an icon can be");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error("cannot read " + path);
    return text;
}

// The sizes of the icon theme's folders that hold the program's icon under `hicolor`.
std::vector<std::string> iconSizes(const std::string& hicolor) {
    std::vector<std::string> sizes;
    std::error_code error;
    // A missing or unreadable hicolor folder sets error and gives no sizes rather than throwing.
    for (const auto& entry : std::filesystem::directory_iterator(hicolor, error)) {
        const std::string size = entry.path().filename().string();
        // A size counts only where its apps folder holds the icon as a regular file.
        if (hostFileExists(hicolor + "/" + size + "/apps/" + IconName))
            sizes.push_back(size);
    }
    // Directory order is arbitrary, so the list is sorted.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace

std::vector<std::string> installDesktopEntry(const std::string& executable) {
    // The prefix is derived from this path by cutting at slashes, so a relative or empty path
    // cannot give it.
    if (executable.empty() || executable.front() != '/')
        throw Error("cannot tell where this program is: /proc/self/exe cannot be read");
    const std::string prefix = parentOf(parentOf(executable));
    const std::string shipped = prefix + "/share/applications/" + EntryName;
    if (!hostFileExists(shipped))
        throw Error("this copy of Torvex has no menu entry to install: " + shipped +
                    " is missing (it is there in the portable folder and once installed)");
    // The entry is read and adapted before anything is written, so a failure here leaves the data
    // folder unchanged.
    const std::string entry = desktopEntryFor(readHostFile(shipped), executable);

    const std::string data = dataHome();
    std::vector<std::string> done;
    const std::string sourceIcons = prefix + "/share/icons/hicolor";
    const std::vector<std::string> sizes = iconSizes(sourceIcons);
    for (const std::string& size : sizes) {
        const std::string folder = data + "/icons/hicolor/" + size + "/apps";
        createFolders(folder);
        writeFile(folder + "/" + IconName,
                  readHostFile(sourceIcons + "/" + size + "/apps/" + IconName));
    }
    if (!sizes.empty())
        done.push_back("wrote the icon in " + std::to_string(sizes.size()) + " sizes to " + data +
                       "/icons/hicolor");
    // The entry last: a menu that shows it finds its icon.
    createFolders(data + "/applications");
    const std::string target = data + "/applications/" + EntryName;
    writeFile(target, entry);
    done.push_back("wrote the menu entry " + target + ", which starts " + executable);
    return done;
}

std::vector<std::string> removeDesktopEntry() {
    const std::string data = dataHome();
    const std::string target = data + "/applications/" + EntryName;
    std::vector<std::string> done;
    if (!hostFileExists(target)) {
        done.push_back("no menu entry to remove: " + target + " does not exist");
        return done;
    }
    // Only a file carrying the mark is deleted; one of the same name that lacks it is left as it
    // is.
    if (readHostFile(target).find(DesktopEntryMark) == std::string::npos)
        throw Error(target + " was not written by torvex --install-desktop-entry; "
                             "it is left as it is");
    // The entry first: a menu never shows it without its icon.
    deleteFile(target);
    done.push_back("removed the menu entry " + target);
    const std::string icons = data + "/icons/hicolor";
    // The sizes come from the user's data folder, not from the shipped icons, so every size
    // present there is deleted, whichever copy wrote it.
    const std::vector<std::string> sizes = iconSizes(icons);
    for (const std::string& size : sizes) {
        const std::string icon = icons + "/" + size + "/apps/" + IconName;
        deleteFile(icon);
    }
    if (!sizes.empty())
        done.push_back("removed the icon in " + std::to_string(sizes.size()) + " sizes from " +
                       icons);
    return done;
}

} // namespace torvex::platform
