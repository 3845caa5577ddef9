// Windows cannot lock a folder itself, so the lock is a named mutex of the user's session whose
// name is the folder's identity (volume serial number and file index): every path that leads to
// the folder meets the same mutex, nothing is written into the game's folder, and the system
// releases the mutex of a process that ends without releasing it.
#include "platform/FolderLock.h"
#include "platform/paths.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace torvex::platform {

struct FolderLock::Native {
    HANDLE mutex = nullptr;
};

FolderLock::FolderLock(const std::string& folder) : m_native(std::make_unique<Native>()) {
    if (s_pretendUnavailable) {
        m_reason = "locking is turned off";
        return;
    }
    const HANDLE handle =
        ::CreateFileW(widen(hostPath(folder.empty() ? std::string(".") : folder)).c_str(),
                      FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_reason = systemReason(::GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(handle, &info);
    const DWORD infoError = ::GetLastError();
    ::CloseHandle(handle);
    if (!known) {
        m_reason = systemReason(infoError);
        return;
    }
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof *name, L"Local\\Torvex.folder.%08lx.%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) {
        m_reason = systemReason(::GetLastError());
        return;
    }
    switch (::WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: // its holder ended without letting go: the folder is free again
        m_native->mutex = mutex;
        m_state = State::Held;
        return;
    case WAIT_TIMEOUT:
        m_state = State::Busy;
        m_reason = "another process holds it";
        break;
    default:
        m_reason = systemReason(::GetLastError());
        break;
    }
    ::CloseHandle(mutex);
}

FolderLock::~FolderLock() {
    if (m_native && m_native->mutex != nullptr) {
        ::ReleaseMutex(m_native->mutex);
        ::CloseHandle(m_native->mutex);
    }
}

} // namespace torvex::platform
