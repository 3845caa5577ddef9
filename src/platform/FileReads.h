#pragma once
// The reads of files we do not own (files.h): what each system provides, under the part that
// both share.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace torvex::platform::reads {

// Reads the regular file at a program path in pieces until `piece` returns false or the file
// ends, refusing what files.h says it refuses. Throws Error reading
// "Cannot read the file <path>: <reason>".
void readPieces(const std::string& path, std::uint64_t maxSize,
                const std::function<bool(std::string_view)>& piece);

// Whether nothing at all stands under the name, which readFirstLine answers with nullopt
// rather than an error.
bool nothingNamed(const std::string& path);

} // namespace torvex::platform::reads
