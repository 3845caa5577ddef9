/*
 * Words the file operations' failures. failedOn joins what failed with the path as displayPath
 * shows it, and throwPathError adds the reason and throws Error; the rest word reasons that are
 * the program's own.
 */
#include "platform/FileErrors.h"
#include "platform/Error.h"
#include "platform/paths.h"

namespace torvex::platform::fileerrors {

std::string failedOn(std::string_view failed, const std::string& path) {
    return std::string(failed) + " " + displayPath(path);
}

void throwPathError(std::string_view failed, const std::string& path, const std::string& reason) {
    throw Error(
        (path.empty() ? std::string(failed) + " (no folder named)" : failedOn(failed, path)) +
        ": " + reason);
}

std::string tooLarge(std::uint64_t maxSize) {
    // The shift gives whole MiB rounded down: a limit of 5,000,000 bytes reads "over 4 MiB".
    return "it is over " + std::to_string(maxSize >> 20) + " MiB, far more than such a file holds";
}

std::string firstLineTooLong(std::size_t maxLength) {
    return "its first line is longer than " + std::to_string(maxLength) +
           " characters, which no folder name is";
}

std::string readOnly(const std::string& path) {
    return path + " is read-only";
}

std::string alreadyExists(const std::string& path) {
    return path + " already exists";
}

} // namespace torvex::platform::fileerrors
