#include "platform/ProgramFiles.h"
#include "platform/paths.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvex::platform {

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

ProgramFiles programFilesFor(const std::string& executableDir, const std::string& dataHome,
                             const std::string& home) {
    const std::string beside = withSeparator(executableDir);
    // `<prefix>/bin/` -> `<prefix>/share/torvex/`, written without "..", as messages show it.
    std::string parent = beside.substr(0, beside.find_last_not_of('/') + 1);
    parent = parent.substr(0, parent.rfind('/') + 1);
    const std::string share = (parent.empty() ? beside + "../" : parent) + "share/torvex/";
    if (!isDirectory(share))
        return {beside, beside, false};
    // XDG: a relative $XDG_DATA_HOME is invalid and is ignored.
    std::string data = (!dataHome.empty() && dataHome.front() == '/')
                           ? dataHome
                           : withSeparator(home.empty() ? std::string("/") : home) + ".local/share";
    return {share, withSeparator(data) + "torvex/", true};
}

namespace {

std::string homeFolder() {
    std::string home = environment("HOME");
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    return home;
}

} // namespace

ProgramFiles programFiles() {
    const std::string home = homeFolder();
    std::string exe = executablePath();
    const auto slash = exe.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    return programFilesFor(folder, environment("XDG_DATA_HOME"), home);
}

std::string userSettingsFolder() {
    // XDG: a relative $XDG_CONFIG_HOME is invalid and is ignored.
    const std::string config = environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return withSeparator(config) + "torvex/";
    const std::string home = homeFolder();
    return withSeparator(home.empty() ? std::string("/") : home) + ".config/torvex/";
}

} // namespace torvex::platform
