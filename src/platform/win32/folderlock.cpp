// Windows cannot lock a folder itself, so the lock is a named mutex of the user's session whose
// name is the folder's identity (volume serial number and file index): every path that leads to
// the folder meets the same mutex, nothing is written into the game's folder, and the system
// releases the mutex of a process that ends without releasing it.
#include "platform/FolderLock.h"
#include "platform/paths.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace torvex::platform {

struct FolderLock::Native {
    explicit Native(HANDLE held = nullptr) : mutex(held) {}
    win32::Handle mutex;
    ~Native() {
        if (mutex.valid())
            ::ReleaseMutex(mutex.get()); // before the handle closes
    }
};

FolderLock::FolderLock(const std::string& folder) : m_native(std::make_unique<Native>()) {
    if (s_pretendUnavailable) {
        m_reason = "locking is turned off";
        return;
    }
    BY_HANDLE_FILE_INFORMATION info;
    {
        const win32::Handle handle(::CreateFileW(
            widen(hostPath(folder.empty() ? std::string(".") : folder)).c_str(),
            FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) {
            m_reason = systemReason(::GetLastError());
            return;
        }
    }
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof *name, L"Local\\Torvex.folder.%08lx.%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    win32::Handle mutex(::CreateMutexW(nullptr, FALSE, name));
    if (!mutex.valid()) {
        m_reason = systemReason(::GetLastError());
        return;
    }
    switch (::WaitForSingleObject(mutex.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: // its holder ended without letting go: the folder is free again
        m_native = std::make_unique<Native>(mutex.release());
        m_state = State::Held;
        break;
    case WAIT_TIMEOUT:
        m_state = State::Busy;
        m_reason = "another process holds it";
        break;
    default:
        m_reason = systemReason(::GetLastError());
        break;
    }
}

FolderLock::~FolderLock() = default;

} // namespace torvex::platform
