// File operations on Windows, through the wide-character API; names are UTF-8 in the program.
#include "platform/files.h"
#include "platform/FaultInjection.h"
#include "platform/FileNames.h"
#include "platform/SystemError.h"
#include "platform/paths.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace torvex::platform {

namespace {

using win32::hostWide;
using win32::injected;

// Throws with the system's words for the thread's last error alone, naming neither the action nor
// a file.
[[noreturn]] void throwLastError() {
    throw SystemError(systemReason(::GetLastError()));
}

// What failed, on which file, and the system's reason.
[[noreturn]] void throwPathError(const char* failed, const std::string& path) {
    // The error is read before the message is built, so nothing done while building it can replace
    // the code that is reported.
    const DWORD error = ::GetLastError();
    throw SystemError(std::string(failed) + " " +
                      (path.empty() ? std::string("(no folder named)") : path) + ": " +
                      systemReason(error));
}

// Owns a handle and closes it on destruction; both INVALID_HANDLE_VALUE and null count as no
// handle, since system calls answer failure with one or the other.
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

private:
    HANDLE m_handle;
};

// The folder part of a host path, used to place temporary files beside their target. For example,
// "C:\a\b.txt" gives "C:\a", "\x" keeps the root "\", and a bare "name" gives ".".
std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Our temporary files: "tvxXXXX.tmp" beside the target.
constexpr const wchar_t* TempPrefix = L"tvx";

// A copy cut short (power cut, killed) leaves its temporary file behind. Those of a folder that
// are older than any copy runs are removed before the next write there; a younger one may
// belong to a copy still running. Failures here change nothing.
void removeStaleTemporaries(const std::wstring& folder) {
    // Saved and restored on every way out, so the failure a caller goes on to report is never
    // replaced by this clean-up.
    const DWORD saved = ::GetLastError();
    WIN32_FIND_DATAW data;
    const HANDLE find =
        ::FindFirstFileW((folder + L"\\" + TempPrefix + L"????.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        ::SetLastError(saved);
        return;
    }
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // One hour is 3600 s × 10,000,000 ticks of 100 ns. A file written 30 minutes ago is
    // 18,000,000,000 ticks old, under this, so it is kept.
    constexpr ULONGLONG hour = 36000000000ULL; // in 100 ns
    do {
        // A `continue` in a do-while loop still reaches the FindNextFileW condition, so skipped
        // entries do not stop the search.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Both the creation time and the last write time must be at least an hour old before a
        // file is removed.
        if (ticks(now) - ticks(data.ftCreationTime) < hour ||
            ticks(now) - ticks(data.ftLastWriteTime) < hour)
            continue;
        // The read-only attribute is cleared first, because DeleteFileW refuses a read-only file.
        const std::wstring path = folder + L"\\" + data.cFileName;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    ::SetLastError(saved);
}

// The replace of one file: a temporary file beside the target receives the data, is flushed,
// and is moved over the target with write-through. Until the move the target is untouched,
// and the temporary file never outlives the object.
class ReplaceFile {
public:
    explicit ReplaceFile(std::wstring target) : m_target(std::move(target)) {}
    // Unless the move happened, removes the temporary file. The last error is kept because callers
    // such as copySteps read it only after this object is gone.
    ~ReplaceFile() {
        if (!m_temp.empty() && !m_moved) {
            const DWORD saved = ::GetLastError();
            ::SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(m_temp.c_str());
            ::SetLastError(saved);
        }
    }
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // Clears out stale temporaries, then has GetTempFileNameW create an empty file with a unique
    // name. On failure it returns false and leaves the system's error in place.
    bool create() {
        const std::wstring folder = folderOf(m_target);
        removeStaleTemporaries(folder);
        if (injected())
            return false;
        // GetTempFileNameW needs a buffer of MAX_PATH characters.
        wchar_t name[MAX_PATH + 1];
        if (::GetTempFileNameW(folder.c_str(), TempPrefix, 0, name) == 0)
            return false;
        m_temp = name;
        return true;
    }

    const std::wstring& temp() const { return m_temp; }

    // Flushes the copied data, then gives the file the attributes it is to have. A copy
    // carries its source's attributes, and a read-only file cannot be opened to be flushed,
    // so they are cleared meanwhile; the last write time is not touched.
    bool flush(DWORD attributes) {
        // The attributes are made normal first, so that a copy that took a read-only source's
        // attributes can be opened for writing.
        if (injected() || !::SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL))
            return false;
        {
            // The handle is closed at the end of this block, before the attributes are set and
            // before commit moves the file.
            Handle file(::CreateFileW(m_temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file.valid() || injected() || !::FlushFileBuffers(file.get()))
                return false;
        }
        return !injected() && ::SetFileAttributesW(m_temp.c_str(), attributes);
    }

    // With `replace` false, a target that stands when the move comes is kept and the commit
    // fails (ERROR_ALREADY_EXISTS).
    bool commit(bool replace = true) {
        if (injected())
            return false;
        // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
        if (!::MoveFileExW(m_temp.c_str(), m_target.c_str(),
                           (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH))
            return false;
        m_moved = true;
        return true;
    }

private:
    std::wstring m_target;
    std::wstring m_temp;
    bool m_moved = false;
};

// Lists a folder's names, leaving out ".", "..", and hidden and system entries. `keep` chooses
// among the rest by attributes and name, and the result is sorted without regard to case.
template <typename Keep> std::vector<std::string> listFolder(const std::string& folder, Keep keep) {
    if (injected())
        throwPathError("Cannot read the folder", folder);
    std::wstring pattern = hostWide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE) {
        // FindFirstFileW reports ERROR_FILE_NOT_FOUND when no entry matches at all, which is read
        // as an empty folder rather than as a failure.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        throwPathError("Cannot read the folder", folder);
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
    } while (::FindNextFileW(find, &data));
    // FindNextFileW ends with ERROR_NO_MORE_FILES. The code is read before FindClose can change
    // it, and any other code means the listing broke off part-way.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        throw SystemError(systemReason(error));
    sortNamesNoCase(names);
    return names;
}

DWORD attributesOf(const std::string& path) {
    if (path.empty())
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(hostWide(path).c_str());
}

// Reads a file we do not own in pieces until `piece` returns false or the file ends; only a
// file on disk is read, never a folder, pipe or device.
void readRegularFile(const std::string& path, std::uint64_t maxSize,
                     const std::function<bool(std::string_view)>& piece) {
    const auto fail = [&](const std::string& reason) {
        throw SystemError("Cannot read the file " + path + ": " + reason);
    };
    // Checking for a folder first gives a clear message, instead of the access error CreateFileW
    // would give for a folder.
    const DWORD attributes = attributesOf(path);
    if (injected() || attributes == INVALID_FILE_ATTRIBUTES)
        fail(systemReason(::GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        fail("it is a folder, not a file");
    // Other programs may read, write or delete the file meanwhile, so the file can grow while it
    // is read. That is why the running total is checked as well as the size at opening.
    Handle file(::CreateFileW(hostWide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        fail(systemReason(::GetLastError()));
    // Only FILE_TYPE_DISK is read, so a pipe or device never blocks the read.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        fail("it is not a plain file but a pipe, device or socket");
    LARGE_INTEGER size;
    const auto tooLarge = [&] {
        // The limit is given in MiB; for example, 256 << 20 bytes is reported as "256 MiB".
        fail("it is over " + std::to_string(maxSize >> 20) +
             " MiB, far more than such a file holds");
    };
    if (!::GetFileSizeEx(file.get(), &size))
        fail(systemReason(::GetLastError()));
    if (std::uint64_t(size.QuadPart) > maxSize)
        tooLarge();
    std::uint64_t total = 0;
    // Reads in 256 KiB pieces (1 << 18 bytes).
    std::vector<char> buffer(std::size_t(1) << 18);
    for (;;) {
        DWORD read = 0;
        if (injected() ||
            !::ReadFile(file.get(), buffer.data(), DWORD(buffer.size()), &read, nullptr))
            fail(systemReason(::GetLastError()));
        // A read of zero bytes is the end of the file.
        if (read == 0)
            return;
        total += read;
        if (total > maxSize)
            tooLarge();
        // The callback may stop the read early by returning false.
        if (!piece(std::string_view(buffer.data(), read)))
            return;
    }
}

} // namespace

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void changeDirectory(const std::string& path) {
    // An empty path is given the error the system uses for a name that leads nowhere, so the
    // message reads "(no folder named)" with that reason rather than a stale one.
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        throwPathError("Cannot enter the folder", path);
    }
    if (injected() || !::SetCurrentDirectoryW(hostWide(path).c_str()))
        throwPathError("Cannot enter the folder", path);
}

std::string currentDirectory() {
    // Called with no buffer, GetCurrentDirectoryW returns the size including the terminating null.
    // The second call returns the length without it, and the resize drops the null.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
    if (length == 0)
        throwLastError();
    buffer.resize(length);
    return narrow(buffer);
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& mask) {
    // The system also matches masks against short 8.3 names ("*.bak" finds "x.bakup"), so the
    // long name is matched again here.
    return listFolder(folder, [&](DWORD attributes, const std::string& name) {
        return !(attributes & FILE_ATTRIBUTE_DIRECTORY) && matchesMask(name, mask);
    });
}

std::vector<std::string> listDirectories(const std::string& folder) {
    return listFolder(folder, [](DWORD attributes, const std::string&) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    });
}

// Has the same rule as listDirectories: hidden and system folders are left out.
std::vector<std::string> listFoldersToBrowse(const std::string& folder) {
    return listDirectories(folder);
}

namespace {

// This thread's reason for the last failed copy, deletion or folder creation, returned by
// lastFileError. It is empty after a success.
thread_local std::string t_lastError;

// What a replaced file keeps of its attributes.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Records this code's own reason together with a system error code, and returns false so that
// failing steps can `return refuse(...)`.
bool refuse(std::string reason, DWORD error) {
    t_lastError = std::move(reason);
    ::SetLastError(error);
    return false;
}

// The checks run before anything is written, so a refused copy leaves no trace. An existing target
// is refused when it may not be replaced, and also when it is a folder or read-only.
bool copySteps(const std::string& from, const std::string& to, bool replaceTarget) {
    const std::wstring source = hostWide(from);
    const std::wstring targetPath = hostWide(to);
    const DWORD attributes = ::GetFileAttributesW(source.c_str());
    // The system's own error is left for recorded() to turn into words.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return refuse(from + " is a folder", ERROR_ACCESS_DENIED);
    const DWORD old = ::GetFileAttributesW(targetPath.c_str());
    if (!replaceTarget && old != INVALID_FILE_ATTRIBUTES)
        return refuse(to + " already exists", ERROR_ALREADY_EXISTS);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY))
        return refuse(to + " is a folder", ERROR_ACCESS_DENIED);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
        return refuse(to + " is read-only", ERROR_ACCESS_DENIED);
    ReplaceFile target(targetPath);
    if (!target.create() || injected())
        return false;
    // The copy keeps the source's last write time; a replaced file keeps its attributes, a new
    // one takes the source's, read-only included.
    if (!::CopyFileExW(source.c_str(), target.temp().c_str(), nullptr, nullptr, nullptr, 0))
        return false;
    // For example, a new copy of a source marked read-only and archive gets exactly those two
    // bits. A source marked FILE_ATTRIBUTE_NORMAL alone masks to 0, which becomes
    // FILE_ATTRIBUTE_NORMAL, the system's word for no attributes.
    DWORD wanted = (old != INVALID_FILE_ATTRIBUTES ? old : attributes) & KeptAttributes;
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (!target.flush(wanted))
        return false;
    if (target.commit(replaceTarget))
        return true;
    // A target made between the early check and the move makes a non-replacing commit fail; that
    // case gets the same message as a target that existed from the start.
    const DWORD error = ::GetLastError();
    if (!replaceTarget && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return refuse(to + " already exists", error);
    return false;
}

bool recorded(bool done) {
    // Read first, before anything else can change it. On failure, a reason set by refuse is kept;
    // otherwise the system's words are used, with ERROR_GEN_FAILURE's words when no code was set.
    const DWORD error = ::GetLastError();
    if (done)
        t_lastError.clear();
    else if (t_lastError.empty())
        t_lastError = systemReason(error != 0 ? error : ERROR_GEN_FAILURE);
    return done;
}

} // namespace

bool copyFile(const std::string& from, const std::string& to) {
    ::SetLastError(0);
    t_lastError.clear();
    return recorded(copySteps(from, to, true));
}

bool createCopy(const std::string& from, const std::string& to) {
    ::SetLastError(0);
    t_lastError.clear();
    return recorded(copySteps(from, to, false));
}

bool sameFile(const std::string& a, const std::string& b) {
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened as well, and only attributes are read, so
    // files held open elsewhere can still be compared. Two names are the same file when both the
    // volume serial and the 64-bit file index match.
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

bool deleteFile(const std::string& path) {
    // The system refuses a read-only file itself.
    ::SetLastError(0);
    t_lastError.clear();
    return recorded(!injected() && ::DeleteFileW(hostWide(path).c_str()));
}

std::string lastFileError() {
    return t_lastError;
}

bool createDirectory(const std::string& path) {
    ::SetLastError(0);
    t_lastError.clear();
    return recorded(!injected() && ::CreateDirectoryW(hostWide(path).c_str(), nullptr));
}

std::string readFile(const std::string& path, std::uint64_t maxSize) {
    std::string content;
    readRegularFile(path, maxSize, [&](std::string_view piece) {
        content.append(piece);
        return true;
    });
    return content;
}

std::vector<std::string> readLines(const std::string& path, std::uint64_t maxSize) {
    return splitLines(readFile(path, maxSize));
}

std::optional<std::string> readFirstLine(const std::string& path, std::size_t maxLength) {
    const DWORD attributes = attributesOf(path);
    // A missing file or folder path means there is no line. Any other failure goes on to
    // readRegularFile, which throws with the reason.
    if (attributes == INVALID_FILE_ATTRIBUTES &&
        (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND))
        return std::nullopt;
    std::string line;
    bool tooLong = false;
    // No size limit applies, because reading stops at the end of the first line or once it is too
    // long.
    readRegularFile(path, UINT64_MAX, [&](std::string_view piece) {
        const std::size_t end = piece.find_first_of("\r\n");
        // Takes at most one character past maxLength, which is enough to detect a line that is too
        // long. For example, with maxLength 5 the piece "abcdefg\n" gives "abcdef", which is 6
        // characters and too long, so the call throws. The piece "abc\r\nx" gives "abc" and stops.
        line.append(piece.substr(0, std::min(end, maxLength + 1 - line.size())));
        tooLong = line.size() > maxLength;
        return end == std::string_view::npos && !tooLong;
    });
    if (tooLong)
        throw SystemError("Cannot read the file " + path + ": its first line is longer than " +
                          std::to_string(maxLength) + " characters, which no folder name is");
    return line;
}

void writeFile(const std::string& path, const std::string& content) {
    const DWORD old = attributesOf(path);
    // A read-only target is refused before a temporary file is made.
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
        throw SystemError("Cannot write the file " + path + ": " + path + " is read-only");
    ReplaceFile target(hostWide(path));
    if (!target.create())
        throwPathError("Cannot write the file", path);
    {
        if (injected())
            throwPathError("Cannot write the file", path);
        // create() has already made the file, so TRUNCATE_EXISTING opens that same empty file.
        Handle file(::CreateFileW(target.temp().c_str(), GENERIC_WRITE, 0, nullptr,
                                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            throwPathError("Cannot write the file", path);
        std::size_t done = 0;
        while (done < content.size()) {
            // WriteFile takes a DWORD count, so the content is written in pieces of up to 1 MiB.
            // Short writes are handled because `done` advances only by the bytes actually written.
            const DWORD chunk = DWORD(std::min<std::size_t>(content.size() - done, 1u << 20));
            DWORD written = 0;
            if (injected() ||
                !::WriteFile(file.get(), content.data() + done, chunk, &written, nullptr))
                throwPathError("Cannot write the file", path);
            done += written;
        }
        // The data is flushed before the move, so the target is replaced only by a file whose data
        // is already on disk.
        if (injected() || !::FlushFileBuffers(file.get()))
            throwPathError("Cannot write the file", path);
    }
    // This runs after the block above has closed the handle, because a file that is open without
    // sharing cannot be moved.
    if (!target.commit())
        throwPathError("Cannot write the file", path);
}

} // namespace torvex::platform
