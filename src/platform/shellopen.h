#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace torvex::platform {

// A window of the system (an HWND on Windows), 0 for none. Only Windows makes use of it.
using WindowHandle = std::uintptr_t;

// The window that owns what the shell shows for the program (the main window); 0 until set.
void setShellOwner(WindowHandle owner);
WindowHandle shellOwner();

// What an opener answered in the end, when shellOpen had answered "opened" while it still ran.
// It comes on a thread of its own, at most once; the caller hands it to its own thread.
using LaterResult = std::function<void(int result)>;

// Opens a file or address with its default action, as the Windows shell does. The result
// follows the shell's convention, which shellOpened() reads.
//
// Linux: xdg-open opens it, and shellOpen does not wait for it: the result is "opened" once the
// opener has started (a missing file or no opener at all fail at once), and what the opener
// answers when it ends goes to `later`. Without a desktop of its own, xdg-open runs the viewer
// itself and ends when that is closed. A web address without a scheme ("host/path") gets
// "https://" in front, which Windows' shell does not need. Windows: the shell answers at once,
// and `later` is never called.
int shellOpen(const std::string& target, WindowHandle owner = shellOwner(), LaterResult later = {});

// Opens the help file, a CHM, with the same results. Windows: through HTML Help's
// wide-character entry (HtmlHelpW), since its viewer hh.exe reads its command line in the
// system's code page and cannot open a path with letters outside it. Linux: shellOpen.
int openHelpFile(const std::string& path, WindowHandle owner = shellOwner(),
                 LaterResult later = {});

// Whether shellOpen's result means the target was opened: ShellExecute answers with a number
// greater than 32 for success and an error code up to 32 otherwise.
constexpr bool shellOpened(int result) {
    return result > 32;
}

// Beneath a failed opening of a help file that exists: which viewer the system lacks.
std::string missingHelpViewer();

// What the Linux opener is handed for a target: addresses with a scheme unchanged, scheme-less
// web addresses with "https://", anything else a program path to turn into a host path.
// `exists` tells whether a relative name is a file there (then it is not an address).
enum class TargetKind { Address, WebAddressWithoutScheme, File };
TargetKind targetKind(const std::string& target, bool existsAsFile);

} // namespace torvex::platform
