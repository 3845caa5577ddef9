#include "platform/DesktopEntry.h"

#include <sstream>

namespace torvex::platform {

namespace {

// A string value's escapes, applied to the whole value after any quoting of its own.
std::string escapeString(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One Exec argument: quoted (the path may hold spaces), with the characters that are special
// inside quotes escaped, and a literal % doubled so it is no field code.
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return escapeString(quoted + '"');
}

bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

} // namespace

std::string desktopEntryFor(const std::string& shipped, const std::string& executable) {
    std::istringstream in(shipped);
    std::string result;
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (startsWith(line, "["))
            inMainGroup = line == "[Desktop Entry]";
        if (inMainGroup && (startsWith(line, "TryExec=") || startsWith(line, "X-Torvex-")))
            continue;
        if (inMainGroup && startsWith(line, "Exec=")) {
            result += "Exec=" + execArgument(executable) + "\n";
            result += "TryExec=" + escapeString(executable) + "\n";
            result += std::string(DesktopEntryMark) + "\n";
            continue;
        }
        result += line + "\n";
    }
    return result;
}

} // namespace torvex::platform
