// The prefix kept between runs, in the user's own settings.
#include "platform/PrefixSearch.h"

#include "platform/Error.h"
#include "platform/files.h"
#include "platform/posix/HostFolders.h"

namespace torvex::platform {

std::string rememberedPrefixFile(const std::string& home, const std::string& configHome) {
    // Home is stripped of trailing slashes first, so "/home/p/" and "/home/p" give the same file.
    return posix::configHomeOf(posix::withoutTrailingSlashes(home), configHome) + "/torvex/prefix";
}

std::string readRememberedPrefix(const std::string& file) {
    const auto text = posix::readSmallFileIfReadable(file);
    if (!text)
        return {};
    // Only the first line counts, cut at CR or LF; an unreadable file, an empty line or a relative
    // path all give the empty string, meaning nothing remembered.
    const std::string line = text->substr(0, text->find_first_of("\r\n"));
    return !line.empty() && line.front() == '/' ? line : std::string();
}

void rememberPrefix(const std::string& file, const std::string& prefix) {
    createFolders(file.substr(0, file.rfind('/')));
    writeFile(file, prefix + "\n");
}

} // namespace torvex::platform
