// The prefix kept between runs, in the user's own settings.
#include "platform/PrefixSearch.h"

#include "platform/Error.h"
#include "platform/files.h"
#include "platform/posix/HostFolders.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace torvex::platform {

std::string rememberedPrefixFile(const std::string& home, const std::string& configHome) {
    return posix::configHomeOf(posix::withoutTrailingSlashes(home), configHome) + "/torvex/prefix";
}

std::string readRememberedPrefix(const std::string& file) {
    const auto text = posix::readSmallFile(file);
    if (!text)
        return {};
    const std::string line = text->substr(0, text->find_first_of("\r\n"));
    return !line.empty() && line.front() == '/' ? line : std::string();
}

void rememberPrefix(const std::string& file, const std::string& prefix) {
    // Each missing folder on the way, as `mkdir -p` makes them.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("Cannot make the folder " + folder + ": " + std::strerror(errno));
    }
    writeFile(file, prefix + "\n");
}

} // namespace torvex::platform
