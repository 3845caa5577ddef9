// The reads of files we do not own, on top of each system's readPieces.
#include "platform/FileReads.h"
#include "platform/Error.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/files.h"

#include <algorithm>

namespace torvex::platform {

std::string readFile(const std::string& path, std::uint64_t maxSize) {
    std::string content;
    reads::readPieces(path, maxSize, [&](std::string_view piece) {
        content.append(piece);
        return true;
    });
    return content;
}

std::vector<std::string> readLines(const std::string& path, std::uint64_t maxSize) {
    return splitLines(readFile(path, maxSize));
}

std::optional<std::string> readFirstLine(const std::string& path, std::size_t maxLength) {
    // An empty name names nothing; the system would take it for the current folder.
    if (path.empty() || reads::nothingNamed(path))
        return std::nullopt;
    std::string line;
    bool tooLong = false;
    // The whole file may be large; only its first line is read, and no more of that than may
    // be kept.
    reads::readPieces(path, UINT64_MAX, [&](std::string_view piece) {
        const std::size_t end = piece.find_first_of("\r\n");
        line.append(piece.substr(0, std::min(end, maxLength + 1 - line.size())));
        tooLong = line.size() > maxLength;
        return end == std::string_view::npos && !tooLong;
    });
    if (tooLong)
        throw Error(fileerrors::failedOn(fileerrors::CannotReadFile, path) + ": " +
                    fileerrors::firstLineTooLong(maxLength));
    return line;
}

} // namespace torvex::platform
