// Private folders and moves that never replace, on Windows, through the wide-character API
// with the program's UTF-8 names.
#include "platform/folders.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/paths.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <random>
#include <string_view>

namespace torvex::platform {

namespace {

using win32::hostWide;
using win32::injected;

// ".<stem>.private-<pid>-XXXXXX"
constexpr std::wstring_view PrivateMark = L".private-";

DWORD ownerOf(std::wstring_view name) {
    const std::size_t mark = name.rfind(PrivateMark);
    if (name.size() < 2 || name[0] != L'.' || mark == std::wstring_view::npos || mark == 0)
        return 0;
    const std::wstring_view rest = name.substr(mark + PrivateMark.size());
    const std::size_t dash = rest.find(L'-');
    if (dash == 0 || dash == std::wstring_view::npos || rest.size() != dash + 7 || dash > 9)
        return 0;
    DWORD pid = 0;
    for (const wchar_t c : rest.substr(0, dash)) {
        if (c < L'0' || c > L'9')
            return 0;
        pid = pid * 10 + DWORD(c - L'0');
    }
    return pid;
}

std::wstring markOf(const std::wstring& folder) {
    return folder + L"\\" + widen(PrivateFolderMark);
}

void removeWideFolder(const std::wstring& folder) {
    {
        WIN32_FIND_DATAW entry;
        win32::Find find(folder + L"\\*", entry);
        if (find.valid()) {
            do {
                if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    const std::wstring file = folder + L"\\" + entry.cFileName;
                    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    ::DeleteFileW(file.c_str());
                }
            } while (find.next(entry));
        }
    }
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace

bool nameTaken(const std::string& path) {
    if (path.empty())
        return false;
    if (::GetFileAttributesW(hostWide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = ::GetLastError();
    // Something that may not be looked at (in use, access denied) still stands there.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
           error != ERROR_INVALID_NAME;
}

bool moveToFreeName(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the system refuses any name that is taken.
    if (!injected() && ::MoveFileExW(hostWide(from).c_str(), hostWide(to).c_str(), 0))
        return true;
    const DWORD error = ::GetLastError();
    // A folder standing under the name can also answer "access denied".
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || nameTaken(to))
        return false;
    throw Error("Cannot move " + from + " to " + to + ": " + systemReason(error));
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& stem) {
    // Appended piece by piece: "." + std::string trips GCC 12's -Wrestrict.
    std::string name(1, '.');
    name.append(stem, 0, 200);
    name.append(".private-");
    name.append(std::to_string(::GetCurrentProcessId()));
    name.append("-");
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
        std::string path = parent + "\\" + name;
        for (int i = 0; i < 6; ++i)
            path += letters[random() % (sizeof letters - 1)];
        const std::wstring wide = hostWide(path);
        if (injected() || !::CreateDirectoryW(wide.c_str(), nullptr)) {
            error = ::GetLastError();
            continue;
        }
        // The mark is made held: shared with no one, which the system ends with the process.
        const HANDLE mark =
            ::CreateFileW(markOf(wide).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (mark == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            ::RemoveDirectoryW(wide.c_str());
            break;
        }
        m_path = path;
        m_lock = reinterpret_cast<std::intptr_t>(mark);
        return;
    }
    throw Error("Cannot create folder " + parent + "\\" + name + "...: " + systemReason(error));
}

PrivateFolder::~PrivateFolder() {
    if (m_lock != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_lock));
}

void PrivateFolder::unmark() {
    if (m_lock == -1)
        return;
    // Deleted as the handle closes: until then no other start can open it, after it there is
    // no mark to find.
    const HANDLE mark = reinterpret_cast<HANDLE>(m_lock);
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    ::SetFileInformationByHandle(mark, FileDispositionInfo, &gone, sizeof gone);
    ::CloseHandle(mark);
    m_lock = -1;
}

void PrivateFolder::remove() {
    // The mark, held, stays while the rest goes.
    const std::wstring folder = hostWide(m_path);
    removeWideFolder(folder);
    unmark();
    ::RemoveDirectoryW(folder.c_str());
}

void removeStalePrivateFolders(const std::string& parent) {
    const std::wstring folder = hostWide(parent);
    WIN32_FIND_DATAW entry;
    win32::Find find(folder + L"\\*", entry);
    if (!find.valid())
        return;
    do {
        const DWORD attributes = entry.dwFileAttributes;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || ownerOf(entry.cFileName) == 0)
            continue;
        const std::wstring path = folder + L"\\" + entry.cFileName;
        // A mark that opens is held by no one: a start that runs shares it with no one, and
        // one letting go of it has it deleted.
        {
            const win32::Handle mark(
                ::CreateFileW(markOf(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            if (!mark.valid())
                continue;
        }
        removeWideFolder(path);
    } while (find.next(entry));
}

bool isLink(const std::string& path) {
    const DWORD attributes = win32::attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace torvex::platform
