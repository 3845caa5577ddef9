// On Windows program paths are host paths.
#include "platform/paths.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace torvex::platform {

// Paths are returned as text identical to what was passed, and hostPathIn ignores its folder
// argument.
std::string hostPath(std::string_view programPath) {
    return std::string(programPath);
}

std::string hostPathIn(const std::string&, std::string_view programPath) {
    return std::string(programPath);
}

std::string programPathOf(const std::string& hostPath) {
    return hostPath;
}

// There are no case twins and no Wine prefix: both answers are empty, and setting a prefix does
// nothing.
std::vector<std::string> caseTwins(std::string_view) {
    return {};
}

std::string winePrefix() {
    return {};
}

void setWinePrefix(const std::string&) {}

std::string windowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
    // A result above MAX_PATH is the size the buffer would need, so it is refused like a failure.
    if (length == 0 || length > MAX_PATH)
        return "C:\\windows";
    return narrow(std::wstring_view(buffer, length));
}

std::vector<std::string> drives() {
    std::vector<std::string> result;
    const DWORD mask = ::GetLogicalDrives();
    // Bit 0 is A:, so a mask of 12 (bits 2 and 3) gives "c:" and "d:".
    for (int letter = 0; letter < 26; ++letter)
        if (mask & (DWORD(1) << letter))
            result.push_back(std::string(1, char('a' + letter)) + ":");
    return result;
}

std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the name was cut short, so the buffer doubles,
        // 260 to 520, and the call repeats.
        if (length < buffer.size()) {
            buffer.resize(length);
            return narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace torvex::platform
