#pragma once
// Program paths are Windows-form strings ("C:\Games\AvP\AvP_Rifs"). These functions turn them
// into paths of the host and tell where the Windows side of things lives.

#include <string>
#include <string_view>
#include <vector>

namespace torvex::platform {

// Windows: unchanged. Linux: backslashes become slashes, a drive letter resolves through the
// Wine prefix's dosdevices, and each component is matched without regard to case.
std::string hostPath(std::string_view programPath);
// The same inside a given prefix rather than the program's own.
std::string hostPathIn(const std::string& prefix, std::string_view programPath);

// The files a program path could mean when, in some folder along it, no entry has the exact
// name and several have it up to case: their host paths, sorted. Empty when the path means one
// entry or none. Linux only; Windows' own folders never hold such names.
std::vector<std::string> caseTwins(std::string_view programPath);

// A host path in program form: on Linux the drive whose dosdevices target holds it most closely
// ("/pfx/drive_c/Games" -> "C:\Games"), or the host path unchanged when no drive does.
// Windows: unchanged.
std::string programPathOf(const std::string& hostPath);

// A path as the player knows it, followed on Linux by where it is on the host:
// "C:\Games\AvP\AvP_Rifs\temple.rif (/home/ann/.wine/drive_c/Games/AvP/AvP_Rifs/temple.rif)".
inline std::string displayPath(const std::string& programPath) {
    const std::string host = hostPath(programPath);
    return host == programPath ? programPath : programPath + " (" + host + ")";
}

// Linux: the prefix set by setWinePrefix, else $WINEPREFIX, else ~/.wine. Windows: empty.
std::string winePrefix();
// Linux: the prefix to work in from now on (empty: back to $WINEPREFIX). Windows: nothing.
void setWinePrefix(const std::string& prefix);

// The Windows directory in program form ("C:\windows" inside a prefix).
std::string windowsDirectory();

// Drives in program form, lower-case letter and colon ("c:", "z:").
std::vector<std::string> drives();

// Full path of the running executable (a host path).
std::string executablePath();

} // namespace torvex::platform
