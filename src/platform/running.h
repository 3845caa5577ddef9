#pragma once
// A running Torvex, as the Windows installer and uninstaller see it.

namespace torvex::platform {

// The name of the mutex a running Torvex holds for its whole life, in the session's namespace.
// The installer and the uninstaller look for it (cmake/windows/NSIS.template.in, which reads the
// name from here) and touch no file while it exists: Windows cannot replace or delete a program
// file in use, and NSIS would leave the folder half old, half new.
inline constexpr const char* RunningMarkName = "Local\\Torvex.Running";

// Holds the mutex until the process ends, however it ends. Nothing on Linux, where a package
// manager replaces files in use without harm.
void markRunning();

} // namespace torvex::platform
