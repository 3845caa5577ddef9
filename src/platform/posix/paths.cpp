// Program paths inside a Wine prefix: drive letters through dosdevices, and file names found
// without regard to case, as Wine finds them.
#include "platform/paths.h"
#include "platform/Environment.h"
#include "platform/FileNames.h"
#include "platform/posix/FileSteps.h"
#include "platform/posix/HostFolders.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entries of a folder named like `name` up to case: the exact name alone when it exists,
// else every match in byte order (so the answer does not depend on the order of readdir).
std::vector<std::string> findEntries(const std::string& folder, const std::string& name) {
    const std::string base = folder.empty() ? "." : folder;
    if (name == "." || name == ".." || exists(base + "/" + name))
        return {name};
    std::vector<std::string> found;
    if (posix::Dir dir(::opendir(base.c_str())); dir) {
        while (const dirent* entry = dir.next()) {
            const std::string candidate = entry->d_name;
            if (sameIgnoringCase(candidate, name))
                found.push_back(candidate);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Resolves a program path as hostPath() says; `twins` gets the matches where a component
// means several entries.
std::string resolve(const std::string& prefix, std::string_view programPath,
                    std::vector<std::string>* twins) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');

    std::string resolved;
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        resolved =
            prefix + "/dosdevices/" + char(std::tolower(static_cast<unsigned char>(path[0]))) + ":";
        start = 2;
    } else if (!path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }

    // Components that exist take the case found on disk (the first match in byte order when
    // several do); from the first one that does not, the rest is kept as written so that a new
    // file can be created there.
    bool found = true;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string name = component;
        if (found) {
            const std::vector<std::string> entries = findEntries(resolved, component);
            if (entries.empty())
                found = false;
            else
                name = entries.front();
            if (twins && entries.size() > 1 && twins->empty()) {
                const std::string folder = resolved.empty()         ? ""
                                           : resolved.back() == '/' ? resolved
                                                                    : resolved + "/";
                for (const std::string& entry : entries)
                    twins->push_back(folder + entry);
            }
        }
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        resolved += name;
    }
    return resolved.empty() ? std::string(".") : resolved;
}

std::string homeDirectory() {
    const std::string home = posix::homeFolder();
    return home.empty() ? std::string("/") : home;
}

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string g_prefix; // chosen at start-up; empty: $WINEPREFIX

} // namespace

std::string hostPath(std::string_view programPath) {
    return resolve(winePrefix(), programPath, nullptr);
}

std::string hostPathIn(const std::string& prefix, std::string_view programPath) {
    return resolve(prefix, programPath, nullptr);
}

std::vector<std::string> caseTwins(std::string_view programPath) {
    std::vector<std::string> twins;
    resolve(winePrefix(), programPath, &twins);
    return twins;
}

std::string programPathOf(const std::string& host) {
    const std::string target = realPath(host);
    if (target.empty())
        return host;
    std::string bestDrive;
    std::string bestRoot;
    for (const std::string& drive : drives()) {
        const std::string root = realPath(winePrefix() + "/dosdevices/" + drive);
        if (root.empty() || (!bestDrive.empty() && root.size() <= bestRoot.size()))
            continue;
        const bool inside =
            root == "/" || target == root ||
            (target.compare(0, root.size(), root) == 0 && target[root.size()] == '/');
        if (inside) {
            bestDrive = drive;
            bestRoot = root;
        }
    }
    if (bestDrive.empty())
        return host;
    std::string rest = target.substr(bestRoot == "/" ? 0 : bestRoot.size());
    std::replace(rest.begin(), rest.end(), '/', '\\');
    if (rest.empty())
        rest = "\\";
    bestDrive[0] = char(std::toupper(static_cast<unsigned char>(bestDrive[0])));
    return bestDrive + rest;
}

std::string winePrefix() {
    if (!g_prefix.empty())
        return g_prefix;
    if (std::string prefix = environmentVariable("WINEPREFIX"); !prefix.empty())
        return prefix;
    return homeDirectory() + "/.wine";
}

void setWinePrefix(const std::string& prefix) {
    g_prefix = prefix;
}

std::string windowsDirectory() {
    return "C:\\windows";
}

std::vector<std::string> drives() {
    std::vector<std::string> result;
    const std::string folder = winePrefix() + "/dosdevices";
    if (posix::Dir dir(::opendir(folder.c_str())); dir) {
        while (const dirent* entry = dir.next()) {
            const std::string name = entry->d_name;
            if (name.size() == 2 && name[1] == ':' &&
                std::isalpha(static_cast<unsigned char>(name[0])))
                result.push_back(std::string(1, char(std::tolower(name[0]))) + ":");
        }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::string executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

} // namespace torvex::platform
