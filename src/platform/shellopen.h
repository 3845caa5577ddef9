#pragma once

#include <cstdint>
#include <string>

namespace torvex::platform {

// A window of the system (an HWND on Windows), 0 for none. Only Windows makes use of it.
using WindowHandle = std::uintptr_t;

// The window that owns what the shell shows for the program (the main window); 0 until set.
void setShellOwner(WindowHandle owner);
WindowHandle shellOwner();

// Opens a file or address with its default action, as the Windows shell does. The result
// follows the shell's convention, which shellOpened() reads.
//
// Linux: xdg-open opens it, and the result waits for the opener's answer for at most
// OpenerWaitMilliseconds; an opener still busy then (one that runs the viewer itself) counts
// as having opened it. A web address without a scheme ("host/path") gets "https://" in front,
// which Windows' shell does not need.
int shellOpen(const std::string& target, WindowHandle owner = shellOwner());

inline constexpr int OpenerWaitMilliseconds = 3000;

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
