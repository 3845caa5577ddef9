#include "platform/shellopen.h"
#include "platform/files.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <shellapi.h>

namespace torvex::platform {

namespace {

// The shell's results for the same outcomes.
constexpr int FileNotFound = SE_ERR_FNF;
constexpr int NoAssociation = SE_ERR_NOASSOC;
constexpr int Opened = 42;

using HtmlHelpEntry = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
constexpr UINT HelpDisplayTopic = 0; // HH_DISPLAY_TOPIC

// HTML Help lives in hhctrl.ocx, part of Windows, loaded from the system folder only and
// kept for the rest of the run (its windows need it).
HtmlHelpEntry htmlHelp() {
    static const HtmlHelpEntry entry = []() -> HtmlHelpEntry {
        const HMODULE module =
            ::LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr)
            return nullptr;
        return reinterpret_cast<HtmlHelpEntry>(
            reinterpret_cast<void (*)()>(::GetProcAddress(module, "HtmlHelpW")));
    }();
    return entry;
}

} // namespace

int shellOpen(const std::string& target, WindowHandle owner, LaterResult) {
    const HINSTANCE result = ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr,
                                           widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

int openHelpFile(const std::string& path, WindowHandle owner, LaterResult) {
    if (!fileExists(path))
        return FileNotFound;
    const HtmlHelpEntry entry = htmlHelp();
    if (entry == nullptr)
        return NoAssociation;
    // The help window, or none when the file is not a help file HTML Help can read.
    const HWND window =
        entry(reinterpret_cast<HWND>(owner), widen(path).c_str(), HelpDisplayTopic, 0);
    return window != nullptr ? Opened : NoAssociation;
}

std::string missingHelpViewer() {
    return "The help file is there, but Windows' HTML Help (hhctrl.ocx) did not open it: the "
           "file may be damaged, or HTML Help is missing from Windows.";
}

} // namespace torvex::platform
