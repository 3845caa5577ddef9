// A Wine prefix's programs and ours agree on UTF-8 file names; nothing to convert.
#include "platform/SharedText.h"

namespace torvex::platform {

std::string fromSharedText(const std::string& bytes) {
    return bytes;
}

std::string toSharedText(const std::string& text) {
    return text;
}

} // namespace torvex::platform
