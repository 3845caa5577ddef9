#pragma once
// Reading files that other programs or strangers made, on host paths.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace torvex::platform::posix {

// Reads a regular file in pieces until `piece` returns false or the file ends. A FIFO, device,
// socket or folder is refused without being opened for reading or waited on, and so is a file
// larger than maxSize. Throws Error reading "<what>: <reason>".
void readRegularFile(const std::string& host, const std::string& what, std::uint64_t maxSize,
                     const std::function<bool(std::string_view)>& piece);

} // namespace torvex::platform::posix
