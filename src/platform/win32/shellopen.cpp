#include "platform/shellopen.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <shellapi.h>

namespace torvex::platform {

int shellOpen(const std::string& target, WindowHandle owner) {
    const HINSTANCE result = ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr,
                                           widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

std::string missingHelpViewer() {
    return "The help file is there, but Windows found no program to open it: .chm files open "
           "with Windows' HTML Help viewer (hh.exe).";
}

} // namespace torvex::platform
