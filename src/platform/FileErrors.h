#pragma once
// The words of the file operations' failures, the same on both systems: what failed, on which
// file as the player and the host know it, and why.

#include <cstdint>
#include <string>
#include <string_view>

namespace torvex::platform::fileerrors {

// What failed.
inline constexpr std::string_view CannotReadFile = "Cannot read the file";
inline constexpr std::string_view CannotReadFolder = "Cannot read the folder";
inline constexpr std::string_view CannotEnterFolder = "Cannot enter the folder";
inline constexpr std::string_view CannotWriteFile = "Cannot write the file";

// "Cannot read the file C:\AvP\x.cfg (/home/ann/.wine/drive_c/AvP/x.cfg)"
std::string failedOn(std::string_view failed, const std::string& path);

// failedOn() and the reason: "Cannot enter the folder C:\Games\AvP\AvP_Rifs (/home/ann/...):
// No such file or directory". An empty path reads "(no folder named)": it would map to the
// current folder and name nothing.
[[noreturn]] void throwPathError(std::string_view failed, const std::string& path,
                                 const std::string& reason);

// Reasons that are ours, not the system's.
inline constexpr std::string_view FolderNotFile = "it is a folder, not a file";
inline constexpr std::string_view NotPlainFile =
    "it is not a plain file but a pipe, device or socket";
std::string tooLarge(std::uint64_t maxSize);
std::string firstLineTooLong(std::size_t maxLength);
std::string readOnly(const std::string& path);
std::string alreadyExists(const std::string& path);

} // namespace torvex::platform::fileerrors
