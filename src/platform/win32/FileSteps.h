#pragma once
// Steps that the file operations and the folder operations on Windows both take.

#include "platform/FaultInjection.h"
#include "platform/paths.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <string>

namespace torvex::platform::win32 {

// Lets the test hook fail the step that comes next, as the system would.
inline bool injected() {
    if (FaultInjection::step()) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return true;
    }
    return false;
}

// A program path as the wide-character API takes it.
inline std::wstring hostWide(const std::string& path) {
    return widen(hostPath(path));
}

} // namespace torvex::platform::win32
