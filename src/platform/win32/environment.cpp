// Read in UTF-16: getenv gives the system's code page, which cannot hold every folder name.
#include "platform/Environment.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace torvex::platform {

std::string environmentVariable(const char* name) {
    const std::wstring wideName = widen(name);
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD size =
            ::GetEnvironmentVariableW(wideName.c_str(), value.data(), DWORD(value.size()));
        if (size == 0)
            return {};
        if (size < value.size()) {
            value.resize(size);
            return narrow(value);
        }
        value.resize(size); // too small: size counts the terminating null
    }
}

} // namespace torvex::platform
