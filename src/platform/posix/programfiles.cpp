/*
 * Finds where the program's shared files, the user's data and the settings live on POSIX.
 * programFiles takes the executable's folder and $XDG_DATA_HOME to programFilesFor, which uses
 * <prefix>/share/torvex/ when that folder exists and otherwise keeps everything beside the
 * executable with the flag false. userSettingsFolder follows the XDG config rules on its own.
 */
#include "platform/ProgramFiles.h"
#include "platform/Environment.h"
#include "platform/paths.h"
#include "platform/posix/HostFolders.h"

namespace torvex::platform {

namespace {

// Appends one slash unless the path already ends in one, so an empty path becomes "/".
std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

ProgramFiles programFilesFor(const std::string& executableDir, const std::string& dataHome,
                             const std::string& home) {
    const std::string beside = withSeparator(executableDir);
    // `<prefix>/bin/` -> `<prefix>/share/torvex/`, written without "..", as messages show it.
    std::string parent = beside.substr(0, beside.find_last_not_of('/') + 1);
    // Example: "/usr/bin//" trims to "/usr/bin", then cuts after its last slash to "/usr/"; a
    // folder without a slash, such as "bin", leaves it empty.
    parent = parent.substr(0, parent.rfind('/') + 1);
    const std::string share = (parent.empty() ? beside + "../" : parent) + "share/torvex/";
    // Without an installed share folder, program and data files both sit beside the executable.
    if (!posix::isDirectory(share))
        return {beside, beside, false};
    // XDG: a relative $XDG_DATA_HOME is invalid and is ignored.
    std::string data = (!dataHome.empty() && dataHome.front() == '/')
                           ? dataHome
                           : withSeparator(home.empty() ? std::string("/") : home) + ".local/share";
    return {share, withSeparator(data) + "torvex/", true};
}

ProgramFiles programFiles() {
    const std::string home = posix::homeFolder();
    std::string exe = executablePath();
    const auto slash = exe.rfind('/');
    // An executable path without a slash is taken to lie in the current folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    return programFilesFor(folder, environmentVariable("XDG_DATA_HOME"), home);
}

std::string userSettingsFolder() {
    // XDG: a relative $XDG_CONFIG_HOME is invalid and is ignored.
    const std::string config = environmentVariable("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return withSeparator(config) + "torvex/";
    const std::string home = posix::homeFolder();
    // An empty home falls back to the root, giving "/.config/torvex/".
    return withSeparator(home.empty() ? std::string("/") : home) + ".config/torvex/";
}

} // namespace torvex::platform
