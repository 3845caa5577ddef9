#pragma once
// Steps that the file operations and the folder operations on Windows both take, and the
// owners of what they open.

#include "platform/FaultInjection.h"
#include "platform/paths.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <string>
#include <utility>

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

inline DWORD attributesOf(const std::string& path) {
    if (path.empty()) {
        // As the system answers for a name that leads nowhere, not a stale error.
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return ::GetFileAttributesW(hostWide(path).c_str());
}

// A handle, closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    // Gives the handle to a new owner.
    HANDLE release() { return std::exchange(m_handle, nullptr); }

private:
    HANDLE m_handle;
};

// A search of a folder, from its first entry (FindFirstFileW) on, ended when it goes. Ending
// it keeps the thread's last error, so a failure's reason survives the clean-up.
class Find {
public:
    Find(const std::wstring& pattern, WIN32_FIND_DATAW& data)
        : m_handle(::FindFirstFileW(pattern.c_str(), &data)) {}
    ~Find() {
        if (valid()) {
            const DWORD saved = ::GetLastError();
            ::FindClose(m_handle);
            ::SetLastError(saved);
        }
    }
    Find(const Find&) = delete;
    Find& operator=(const Find&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The next entry; false at the end (ERROR_NO_MORE_FILES) or on a failure.
    bool next(WIN32_FIND_DATAW& data) { return ::FindNextFileW(m_handle, &data); }

private:
    HANDLE m_handle;
};

} // namespace torvex::platform::win32
