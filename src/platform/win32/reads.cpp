// Guarded reads on Windows of files that other programs or strangers made.
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileReads.h"
#include "platform/win32/FileSteps.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <vector>

namespace torvex::platform {

namespace {

using win32::attributesOf;
using win32::Handle;
using win32::hostWide;
using win32::injected;

} // namespace

// Checks the path's attributes before opening it, so that a missing path and a folder each get
// their own reason. It then opens the file with every kind of sharing allowed and refuses handles
// that are not disk files. It checks the size against maxSize before reading any byte, then hands
// the data over in pieces. A callback that returns false ends the read without an error.
void reads::readPieces(const std::string& path, std::uint64_t maxSize,
                       const std::function<bool(std::string_view)>& piece) {
    const auto fail = [&](const std::string& reason) {
        throw Error(fileerrors::failedOn(fileerrors::CannotReadFile, path) + ": " + reason);
    };
    const DWORD attributes = attributesOf(path);
    if (injected() || attributes == INVALID_FILE_ATTRIBUTES)
        fail(systemReason(::GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        fail(std::string(fileerrors::FolderNotFile));
    Handle file(::CreateFileW(hostWide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        fail(systemReason(::GetLastError()));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        fail(std::string(fileerrors::NotPlainFile));
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size))
        fail(systemReason(::GetLastError()));
    if (std::uint64_t(size.QuadPart) > maxSize)
        fail(fileerrors::tooLarge(maxSize));
    std::uint64_t total = 0;
    // 1 << 18 gives 262144 bytes per piece.
    std::vector<char> buffer(std::size_t(1) << 18);
    for (;;) {
        DWORD read = 0;
        if (injected() ||
            !::ReadFile(file.get(), buffer.data(), DWORD(buffer.size()), &read, nullptr))
            fail(systemReason(::GetLastError()));
        // ReadFile reporting zero bytes marks the end of the file.
        if (read == 0)
            return;
        total += read;
        // Writers are allowed to share the file, so it can grow after its size was taken. For
        // example, with maxSize 100 and a file of 100 bytes that grows to 150, this check fails
        // once total passes 100. Pieces handed over before that point have already reached the
        // callback.
        if (total > maxSize)
            fail(fileerrors::tooLarge(maxSize));
        if (!piece(std::string_view(buffer.data(), read)))
            return;
    }
}

bool reads::nothingNamed(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    // Only a not-found or path-not-found error counts as absent. An access-denied error or any
    // other failure gives false, so a path that exists but cannot be read is not treated as
    // absent.
    return attributes == INVALID_FILE_ATTRIBUTES &&
           (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
}

} // namespace torvex::platform
