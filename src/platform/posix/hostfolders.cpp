/*
 * Host-side helpers for launcher discovery: finding the home, data and config folders, reading
 * small files, listing folders and tidying paths. Listings go through namesIn, which drops the dot
 * entries, filters with a predicate and sorts, so callers see a stable order; an unreadable folder
 * gives an empty list. readSmallFile caps reads at MaxLauncherFileSize via readRegularFile, and
 * readSmallFileIfReadable turns any Error from it into an empty optional.
 */
#include "platform/posix/HostFolders.h"

#include "platform/Environment.h"
#include "platform/Error.h"
#include "platform/LauncherFiles.h"
#include "platform/posix/FileSteps.h"
#include "platform/posix/ReadFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform::posix {

std::string homeFolder() {
    std::string home = environmentVariable("HOME");
    // An empty HOME, set or not, falls back to the user's password database entry; if that fails
    // too, the result stays empty.
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    return home;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link
    // counts as missing.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string readSmallFile(const std::string& path) {
    std::string text;
    readRegularFile(path, path, MaxLauncherFileSize, [&](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

std::optional<std::string> readSmallFileIfReadable(const std::string& path) {
    try {
        return readSmallFile(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

namespace {

// The names in a folder that `keep` keeps, sorted; none when it cannot be read.
template <class Keep> std::vector<std::string> namesIn(const std::string& folder, Keep keep) {
    std::vector<std::string> names;
    Dir dir(::opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = dir.next()) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && keep(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> subfolders(const std::string& folder) {
    return namesIn(folder,
                   [&](const std::string& name) { return isDirectory(folder + "/" + name); });
}

std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix) {
    return namesIn(folder, [&](const std::string& name) {
        // The name must be longer than the suffix, so a name equal to the suffix itself is left
        // out.
        return name.size() > suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    // A lone "/" is kept so the root stays the root; "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool looksLikePrefix(const std::string& path) {
    return isDirectory(path) && (exists(path + "/system.reg") || isDirectory(path + "/drive_c"));
}

std::string shortened(const std::string& path, const std::string& home) {
    // Only a whole leading component matches: with home "/home/u", "/home/u/x" becomes "~/x" but
    // "/home/user" stays; a home of "/" is never shortened.
    if (!home.empty() && home != "/" && path.compare(0, home.size(), home) == 0 &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

std::string dataHomeOf(const std::string& home, const std::string& dataHome) {
    // An empty or relative override is ignored in favour of the default under home.
    return !dataHome.empty() && dataHome.front() == '/' ? withoutTrailingSlashes(dataHome)
                                                        : home + "/.local/share";
}

std::string configHomeOf(const std::string& home, const std::string& configHome) {
    return !configHome.empty() && configHome.front() == '/' ? withoutTrailingSlashes(configHome)
                                                            : home + "/.config";
}

} // namespace torvex::platform::posix
