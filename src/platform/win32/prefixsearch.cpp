// Windows has no Wine prefix: the game's registry key and files are the system's own.
#include "platform/PrefixSearch.h"

namespace torvex::platform {

std::vector<PrefixCandidate> prefixCandidates(const std::string&, const std::string&,
                                              const std::string&) {
    return {};
}

GameCheck prefixHoldsGame(const std::string&, const std::string&, const std::string&) {
    return {};
}

std::string rememberedPrefixFile(const std::string&, const std::string&) {
    return {};
}

std::string readRememberedPrefix(const std::string&) {
    return {};
}

void rememberPrefix(const std::string&, const std::string&) {}

void useWinePrefix(const PrefixChoice&) {}

const PrefixChoice* winePrefixChoice() {
    return nullptr;
}

std::string winePrefixReport() {
    return {};
}

} // namespace torvex::platform
