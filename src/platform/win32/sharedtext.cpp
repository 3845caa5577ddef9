/*
 * Converts text exchanged with other programs between UTF-8 and the system's ANSI code page.
 * Incoming bytes that are plain ASCII or valid UTF-8 are returned unchanged; anything else is read
 * as ANSI and turned into UTF-8. Outgoing text becomes ANSI only when every character has an exact
 * ANSI form, and otherwise stays UTF-8.
 */
#include "platform/SharedText.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <algorithm>

namespace torvex::platform {

namespace {

bool plainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string fromSharedText(const std::string& bytes) {
    // With MB_ERR_INVALID_CHARS the length query returns zero for invalid UTF-8, so a positive
    // count means the bytes already are UTF-8. Empty input counts as plain ASCII and is returned
    // as it is.
    if (plainAscii(bytes) || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                   int(bytes.size()), nullptr, 0) > 0)
        return bytes;
    const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    // A failed ANSI conversion gives a size of zero, and the result is then an empty string.
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), wide.data(), size);
    return narrow(wide);
}

std::string toSharedText(const std::string& text) {
    if (plainAscii(text))
        return text;
    const std::wstring wide = widen(text);
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS makes a character with no exact ANSI form set lost instead of being
    // swapped for a look-alike. The text is then kept in UTF-8.
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           int(wide.size()), nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return text;
    std::string bytes(std::size_t(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), bytes.data(),
                          size, nullptr, &lost);
    return lost ? text : bytes;
}

} // namespace torvex::platform
