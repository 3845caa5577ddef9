// The atomic, durable replace of program files on Windows: copies, writes, deletes, folder
// creation, and the clean-up of temporary files that copies cut short left behind.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileReplace.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <random>

namespace torvex::platform {

namespace {

using win32::attributesOf;
using win32::Find;
using win32::Handle;
using win32::hostWide;
using win32::injected;

// What failed writing the file, and the system's reason.
[[noreturn]] void throwWriteError(const std::string& path) {
    fileerrors::throwPathError(fileerrors::CannotWriteFile, path, systemReason(::GetLastError()));
}

std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Our temporary files: "tvxXXXX.tmp" beside the target.
constexpr const wchar_t* TempPrefix = L"tvx";

constexpr ULONGLONG HourIn100ns = 36000000000ULL;

ULONGLONG ticksOf(const FILETIME& time) {
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Each file of `folder` matching `pattern` that was made more than an hour ago, older than any
// copy runs, handed to `act` with its path. The thread's last error is kept, so that what a
// clean-up does never shows in the reason of the operation around it.
void forEachOldFile(
    const std::wstring& folder, const std::wstring& pattern,
    const std::function<void(const std::wstring&, const WIN32_FIND_DATAW&, ULONGLONG now)>& act) {
    const DWORD saved = ::GetLastError();
    WIN32_FIND_DATAW data;
    Find find(folder + L"\\" + pattern, data);
    if (find.valid()) {
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                ticksOf(now) - ticksOf(data.ftCreationTime) >= HourIn100ns)
                act(folder + L"\\" + data.cFileName, data, ticksOf(now));
        } while (find.next(data));
    }
    ::SetLastError(saved);
}

// A copy cut short (power cut, killed) leaves its temporary file behind. Those of a folder that
// are older than any copy runs are removed before the next write there; a younger one may
// belong to a copy still running. Failures here change nothing.
void removeStaleTemporaries(const std::wstring& folder) {
    forEachOldFile(folder, std::wstring(TempPrefix) + L"????.tmp",
                   [](const std::wstring& path, const WIN32_FIND_DATAW& data, ULONGLONG now) {
                       if (now - ticksOf(data.ftLastWriteTime) < HourIn100ns)
                           return;
                       ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                       ::DeleteFileW(path.c_str());
                   });
}

// The replace of one file: a temporary file beside the target receives the data, is flushed,
// and is moved over the target with write-through. Until the move the target is untouched,
// and the temporary file never outlives the object.
class ReplaceFile {
public:
    explicit ReplaceFile(std::wstring target) : m_target(std::move(target)) {}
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

    bool create() {
        const std::wstring folder = folderOf(m_target);
        removeStaleTemporaries(folder);
        if (injected())
            return false;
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
        if (injected() || !::SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL))
            return false;
        {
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

// What a replaced file keeps of its attributes.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A failure whose reason is ours, not the system's.
bool refuse(std::string reason, DWORD error) {
    replace::keepReason(std::move(reason));
    ::SetLastError(error);
    return false;
}

} // namespace

bool replace::copySteps(const std::string& from, const std::string& to, bool replaceTarget) {
    const std::wstring source = hostWide(from);
    const std::wstring targetPath = hostWide(to);
    const DWORD attributes = ::GetFileAttributesW(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return refuse(from + " is a folder", ERROR_ACCESS_DENIED);
    const DWORD old = ::GetFileAttributesW(targetPath.c_str());
    if (!replaceTarget && old != INVALID_FILE_ATTRIBUTES)
        return refuse(fileerrors::alreadyExists(to), ERROR_ALREADY_EXISTS);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY))
        return refuse(to + " is a folder", ERROR_ACCESS_DENIED);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
        return refuse(fileerrors::readOnly(to), ERROR_ACCESS_DENIED);
    ReplaceFile target(targetPath);
    if (!target.create() || injected())
        return false;
    // The copy keeps the source's last write time; a replaced file keeps its attributes, a new
    // one takes the source's, read-only included.
    if (!::CopyFileExW(source.c_str(), target.temp().c_str(), nullptr, nullptr, nullptr, 0))
        return false;
    DWORD wanted = (old != INVALID_FILE_ATTRIBUTES ? old : attributes) & KeptAttributes;
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (!target.flush(wanted))
        return false;
    if (target.commit(replaceTarget))
        return true;
    const DWORD error = ::GetLastError();
    if (!replaceTarget && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return refuse(fileerrors::alreadyExists(to), error);
    return false;
}

bool replace::moveSteps(const std::string& from, const std::string& to) {
    const std::wstring source = hostWide(from);
    const std::wstring targetPath = hostWide(to);
    const DWORD attributes = ::GetFileAttributesW(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return refuse(from + " is not a plain file", ERROR_ACCESS_DENIED);
    const DWORD old = ::GetFileAttributesW(targetPath.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY))
        return refuse(to + " is a folder", ERROR_ACCESS_DENIED);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
        return refuse(fileerrors::readOnly(to), ERROR_ACCESS_DENIED);
    if (old != INVALID_FILE_ATTRIBUTES && sameFile(from, to))
        return refuse(from + " and " + to + " are one file", ERROR_ALREADY_EXISTS);
    // The replaced file's attributes stay with the name, as a copy over it keeps them.
    const DWORD wanted = old != INVALID_FILE_ATTRIBUTES ? (old & KeptAttributes) : attributes;
    const bool ownAttributes = old != INVALID_FILE_ATTRIBUTES && wanted != attributes;
    if (ownAttributes &&
        (injected() ||
         !::SetFileAttributesW(source.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)))
        return false;
    if (injected() || !::MoveFileExW(source.c_str(), targetPath.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (ownAttributes) {
            const DWORD saved = ::GetLastError();
            ::SetFileAttributesW(source.c_str(), attributes);
            ::SetLastError(saved);
        }
        return false;
    }
    return true;
}

bool replace::deleteSteps(const std::string& path) {
    // The system refuses a read-only file itself.
    return !injected() && ::DeleteFileW(hostWide(path).c_str());
}

bool replace::createDirectorySteps(const std::string& path) {
    return !injected() && ::CreateDirectoryW(hostWide(path).c_str(), nullptr);
}

void replace::clearSystemError() {
    ::SetLastError(0);
}

bool replace::systemErrorDenied() {
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD;
}

std::string protectedFolderAdvice() {
    return "The game's folder is protected by Windows (a game under Program Files is): Torvex "
           "may not change files there. Start Torvex as administrator once for this game "
           "(right-click torvex.exe, Run as administrator) to copy or restore, or move the game "
           "to a folder of your own, such as C:\\Games.";
}

namespace {

// FileHold's second names: "<name>.torvex-hold-XXXXXX" beside the file.
constexpr const wchar_t* HoldMark = L".torvex-hold-";

// Holds that a copy cut short left behind, older than any copy runs and whose file has another
// name still. The only name left of a file stays.
void removeStaleHolds(const std::wstring& folder) {
    forEachOldFile(
        folder, std::wstring(L"*") + HoldMark + L"??????",
        [](const std::wstring& path, const WIN32_FIND_DATAW&, ULONGLONG) {
            BY_HANDLE_FILE_INFORMATION info;
            bool others = false;
            {
                Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
                others = file.valid() && ::GetFileInformationByHandle(file.get(), &info) &&
                         info.nNumberOfLinks > 1;
            }
            if (others)
                ::DeleteFileW(path.c_str());
        });
}

} // namespace

void removeLeftovers(const std::string& folder) {
    const std::wstring host = hostWide(folder);
    removeStaleTemporaries(host);
    removeStaleHolds(host);
}

FileHold::FileHold(const std::string& path) {
    const std::wstring host = hostWide(path);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring candidate = host + HoldMark;
        unsigned long bits = random();
        for (int i = 0; i < 6; ++i, bits /= 36)
            candidate += L"abcdefghijklmnopqrstuvwxyz0123456789"[bits % 36];
        if (injected())
            return;
        if (::CreateHardLinkW(candidate.c_str(), host.c_str(), nullptr)) {
            m_hold = narrow(candidate);
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

FileHold::~FileHold() {
    if (!m_hold.empty()) {
        const DWORD saved = ::GetLastError();
        ::DeleteFileW(widen(m_hold).c_str());
        ::SetLastError(saved);
    }
}

std::string FileHold::keep() {
    std::string path = std::move(m_hold);
    m_hold.clear();
    return path;
}

bool FileHold::isAt(const std::string& path) const {
    return !m_hold.empty() && sameFile(m_hold, path);
}

bool FileHold::nameAgain(const std::string& path) {
    if (m_hold.empty() || injected() ||
        !::MoveFileExW(widen(m_hold).c_str(), hostWide(path).c_str(), MOVEFILE_WRITE_THROUGH))
        return false;
    m_hold.clear();
    return true;
}

std::string replace::systemErrorReason() {
    const DWORD error = ::GetLastError();
    return systemReason(error != 0 ? error : ERROR_GEN_FAILURE);
}

void writeFile(const std::string& path, const std::string& content) {
    const DWORD old = attributesOf(path);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY))
        fileerrors::throwPathError(fileerrors::CannotWriteFile, path, fileerrors::readOnly(path));
    ReplaceFile target(hostWide(path));
    if (!target.create())
        throwWriteError(path);
    {
        if (injected())
            throwWriteError(path);
        Handle file(::CreateFileW(target.temp().c_str(), GENERIC_WRITE, 0, nullptr,
                                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            throwWriteError(path);
        std::size_t done = 0;
        while (done < content.size()) {
            const DWORD chunk = DWORD(std::min<std::size_t>(content.size() - done, 1u << 20));
            DWORD written = 0;
            if (injected() ||
                !::WriteFile(file.get(), content.data() + done, chunk, &written, nullptr))
                throwWriteError(path);
            done += written;
        }
        if (injected() || !::FlushFileBuffers(file.get()))
            throwWriteError(path);
    }
    if (!target.commit())
        throwWriteError(path);
}

} // namespace torvex::platform
