#include "platform/shellopen.h"

#include <cctype>

namespace torvex::platform {

namespace {

WindowHandle g_owner = 0;

bool isSchemeChar(unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

// "mailto:..." and "https://..." carry a scheme; "C:\..." is a drive letter, not a scheme.
bool hasScheme(const std::string& target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!isSchemeChar(static_cast<unsigned char>(target[i])))
            return false;
    return true;
}

// "www.example.org": two or more labels of letters, digits and hyphens, the last one letters
// only. (A port would make "host:8080" read as a scheme, as it does for Windows' shell.)
bool isHostName(const std::string& host) {
    int labels = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos)
            end = host.size();
        const std::string label = host.substr(start, end - start);
        if (label.empty())
            return false;
        bool lettersOnly = true;
        for (const char c : label) {
            const auto u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && u != '-')
                return false;
            lettersOnly = lettersOnly && std::isalpha(u);
        }
        ++labels;
        start = end + 1;
        if (end == host.size())
            return labels >= 2 && lettersOnly;
    }
    return false;
}

} // namespace

void setShellOwner(WindowHandle owner) {
    g_owner = owner;
}

WindowHandle shellOwner() {
    return g_owner;
}

TargetKind targetKind(const std::string& target, bool existsAsFile) {
    if (hasScheme(target))
        return TargetKind::Address;
    if (target.empty() || target[0] == '/' || target[0] == '\\' || existsAsFile)
        return TargetKind::File;
    const std::size_t slash = target.find_first_of("/\\");
    if (slash != std::string::npos && target[slash] == '\\')
        return TargetKind::File; // "folder\name" is a program path
    return isHostName(target.substr(0, slash)) ? TargetKind::WebAddressWithoutScheme
                                               : TargetKind::File;
}

} // namespace torvex::platform
