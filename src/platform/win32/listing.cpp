// Folder listings and the questions asked of names on Windows: what exists, what a folder
// holds, the current folder.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace torvex::platform {

namespace {

using win32::attributesOf;
using win32::Find;
using win32::Handle;
using win32::hostWide;
using win32::injected;

// What failed on which path, and the system's reason for its last error.
[[noreturn]] void throwPathError(std::string_view failed, const std::string& path) {
    fileerrors::throwPathError(failed, path, systemReason(::GetLastError()));
}

// Lists one folder's entries as UTF-8 names. It skips "." and "..", and hidden and system entries,
// before keep sees them, then sorts what keep accepts. A folder whose search matches nothing gives
// an empty list; every other failure throws CannotReadFolder.
template <typename Keep> std::vector<std::string> listFolder(const std::string& folder, Keep keep) {
    if (injected())
        throwPathError(fileerrors::CannotReadFolder, folder);
    std::wstring pattern = hostWide(folder);
    // A separator is added only when missing, so "C:\games" becomes "C:\games\*" and "C:\" becomes
    // "C:\*". An empty pattern gets no separator and becomes "*".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    Find find(pattern, data);
    std::vector<std::string> names;
    if (!find.valid()) {
        // ERROR_FILE_NOT_FOUND here means no entry matched, which is not a failure.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        throwPathError(fileerrors::CannotReadFolder, folder);
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        std::string text = narrow(name);
        if (keep(data.dwFileAttributes, text))
            names.push_back(std::move(text));
    } while (find.next(data));
    // The loop ends when the next step fails. Only ERROR_NO_MORE_FILES marks a finished listing;
    // any other error throws rather than return a partial list.
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        throwPathError(fileerrors::CannotReadFolder, folder);
    // Sorting ignores case, so "b" and "B" sit together whatever order the system returned.
    sortNamesNoCase(names);
    return names;
}

} // namespace

// Anything that is not a folder counts, devices included; a path whose attributes cannot be read
// counts as absent.
bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Two paths name the same entry when volume serial number and file index agree, so "C:\Game" and
// "c:\game\" match. Backup semantics lets folders be opened too. An empty or unopenable path gives
// false.
bool sameFile(const std::string& a, const std::string& b) {
    const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        Handle file(::CreateFileW(hostWide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.valid() && ::GetFileInformationByHandle(file.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return !a.empty() && !b.empty() && identity(a, first) && identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

Entry entryAt(const std::string& path) {
    Entry entry;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() ||
        !::GetFileAttributesExW(hostWide(path).c_str(), GetFileExInfoStandard, &data))
        return entry;
    // Reparse points are tested first, so a junction to a folder is a Link, not a Folder. Size and
    // readOnly are set only for plain files; on failure the entry keeps its defaults.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        entry.kind = EntryKind::Link;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        entry.kind = EntryKind::Folder;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
        entry.kind = EntryKind::Special;
    } else {
        entry.kind = EntryKind::File;
        // High part 1 and low part 5 give 4294967301 bytes.
        entry.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        entry.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    return entry;
}

std::string absolutePath(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    // Empty, "\x", "/x" and "C:\x" pass through unchanged. "C:x" is relative to that drive's
    // current folder and is resolved.
    const bool absolute = path.empty() || separator(path[0]) ||
                          (path.size() >= 3 && path[1] == ':' && separator(path[2]));
    if (absolute)
        return path;
    const std::wstring relative = widen(path);
    // The first call reports the size with its NUL and the second the length without it. A result
    // that no longer fits, because the current folder changed between calls, throws.
    const DWORD size = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length =
        size == 0 ? 0 : ::GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        throw Error(systemReason(::GetLastError()));
    full.resize(length);
    return narrow(full);
}

void requireFolder(const std::string& path) {
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        // The error set just above becomes the reason, since throwPathError reads the last error.
        throwPathError(fileerrors::CannotEnterFolder, path);
    }
    if (injected())
        throwPathError(fileerrors::CannotEnterFolder, path);
    // Opening for listing proves the folder can be entered without changing the current folder. A
    // file opens too, so the attribute check below refuses it with ERROR_DIRECTORY.
    const Handle folder(::CreateFileW(hostWide(path).c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid())
        throwPathError(fileerrors::CannotEnterFolder, path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(folder.get(), &info))
        throwPathError(fileerrors::CannotEnterFolder, path);
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(ERROR_DIRECTORY);
        throwPathError(fileerrors::CannotEnterFolder, path);
    }
}

void changeDirectory(const std::string& path) {
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        throwPathError(fileerrors::CannotEnterFolder, path);
    }
    // The current folder belongs to the whole process, so every relative path resolved afterwards
    // uses it.
    if (injected() || !::SetCurrentDirectoryW(hostWide(path).c_str()))
        throwPathError(fileerrors::CannotEnterFolder, path);
}

std::string currentDirectory() {
    // The size counts the NUL, while the returned length does not; zero means failure and throws.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
    if (length == 0)
        throw Error(systemReason(::GetLastError()));
    buffer.resize(length);
    return narrow(buffer);
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& mask) {
    // The system also matches masks against short 8.3 names ("*.bak" finds "x.bakup"), so the
    // long name is matched again here.
    return listFolder(folder, [&](DWORD attributes, const std::string& name) {
        // Folders never pass, whatever their name.
        return !(attributes & FILE_ATTRIBUTE_DIRECTORY) && matchesMask(name, mask);
    });
}

std::vector<std::string> listDirectories(const std::string& folder) {
    return listFolder(folder, [](DWORD attributes, const std::string&) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    });
}

// Browsing offers exactly the folders listDirectories returns.
std::vector<std::string> listFoldersToBrowse(const std::string& folder) {
    return listDirectories(folder);
}

} // namespace torvex::platform
