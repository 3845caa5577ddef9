#include "platform/ProgramFiles.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <shlobj.h>

namespace torvex::platform {

namespace {

std::string withSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += '\\';
    return folder;
}

// Whether this user may create files in the folder. A 64-bit program gets no file
// virtualisation, so a standard user in C:\Program Files is refused here as every later write
// would be. The probe is made and removed at once, under a name no one else uses.
bool canWriteIn(const std::string& folder) {
    const std::wstring probe =
        widen(folder) + L"tvx-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_EXISTS;
    ::CloseHandle(file);
    return true;
}

std::string localAppData() {
    wchar_t* path = nullptr;
    std::string result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)))
        result = narrow(path);
    ::CoTaskMemFree(path);
    return result;
}

} // namespace

ProgramFiles programFilesFor(const std::string& executableDir, const std::string& dataHome,
                             const std::string&) {
    const std::string beside = withSeparator(executableDir);
    // A folder the installer manages (its uninstaller lies beside the program) is the
    // installer's to replace or remove: the player's skins do not belong there even where the
    // folder can be written, as it can in the user's own programs folder.
    const bool managed = fileExists(beside + InstallerMark);
    if (dataHome.empty() || (!managed && canWriteIn(beside)))
        return {beside, beside, false};
    return {beside, withSeparator(dataHome) + "Torvex\\", true};
}

ProgramFiles programFiles() {
    static const ProgramFiles files = [] {
        const std::string exe = executablePath();
        const auto slash = exe.find_last_of("\\/");
        return programFilesFor(slash == std::string::npos ? std::string(".") : exe.substr(0, slash),
                               localAppData(), {});
    }();
    return files;
}

std::string userSettingsFolder() {
    const std::string data = localAppData();
    return data.empty() ? std::string() : withSeparator(data) + "Torvex\\";
}

} // namespace torvex::platform
