#pragma once
// File operations on program paths (see paths.h). Replacing a file is always atomic and
// durable: the target is wholly old or wholly new, whatever fails.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvex::platform {

bool fileExists(const std::string& path);      // a file, not a folder
bool directoryExists(const std::string& path); // a folder

// Makes the folder the process's current directory; throws SystemError with the system's
// reason when it cannot.
void changeDirectory(const std::string& path);

// The process's current directory (a host path on Linux).
std::string currentDirectory();

// Names (no path) of the plain, non-hidden files of a folder matching a mask with * and ?,
// compared without regard to case, sorted without regard to case. Throws SystemError when the
// folder cannot be read.
std::vector<std::string> listFiles(const std::string& folder, const std::string& mask);

// Names of the sub-folders of a folder, sorted without regard to case. Throws SystemError.
std::vector<std::string> listDirectories(const std::string& folder);
// The sub-folders a player browses through to find a file, in the same order. On Linux those
// whose names begin with a dot too: there that is a naming habit (Steam's default library is
// ~/.local/share/Steam), not Windows' hidden attribute. On Windows the same as listDirectories.
std::vector<std::string> listFoldersToBrowse(const std::string& folder);

// Copies a file over another, replacing it atomically and durably, as the system's copy does on
// Windows: a read-only target is refused; a replaced target keeps its permissions (and its
// owner where the process may set it), a new one takes the source's; the copy keeps the
// source's modification time. A name that means several files up to case with none of its
// exact spelling (Linux) is refused. False on any failure, in which case the target is as it
// was and no temporary file remains. Temporary files that copies cut short left in the
// target's folder are removed first.
bool copyFile(const std::string& from, const std::string& to);

// Copies a file to a name under which nothing stands yet, as copyFile copies: when anything
// stands there (a file, a folder, a link), or appears there while the copy is made, the copy
// fails and leaves it as it is. For a backup, which must never be replaced.
bool createCopy(const std::string& from, const std::string& to);

// Whether two names lead to the same file (a link and its target, two spellings of one name).
bool sameFile(const std::string& a, const std::string& b);

// Deletes a file; a read-only one, or a name that means several files up to case, is refused.
bool deleteFile(const std::string& path);

// Creates one folder level; false when it cannot (the folder exists already included).
bool createDirectory(const std::string& path);

// Why the last copyFile, deleteFile or createDirectory on this thread failed, in words that may
// name files ("No space left on device", "C:\AvP\temple.bak is read-only"); empty after one of
// them succeeded.
std::string lastFileError();

// The longest path Windows accepts, in characters.
constexpr std::size_t MaxWindowsPath = 32767;

// The reads below are for files that other programs or strangers made: only a regular file is
// opened (a FIFO, device or folder is refused at once, never waited on), no more is read than
// the job needs, and every failure is a SystemError that names the file.

// Whole-file text, refused when larger than maxSize. readLines splits at CR, LF or CR LF.
constexpr std::uint64_t DefaultMaxRead = std::uint64_t(64) << 20;
std::string readFile(const std::string& path, std::uint64_t maxSize = DefaultMaxRead);
std::vector<std::string> readLines(const std::string& path, std::uint64_t maxSize = DefaultMaxRead);

// The file's first line, up to its first CR or LF or the file's end, read no further than
// that: nullopt when nothing of that name exists (an empty name included), the empty text
// for an empty file. A first line longer than maxLength is refused.
std::optional<std::string> readFirstLine(const std::string& path, std::size_t maxLength);

// Replaces the file's content atomically and durably, refusing a read-only file as copyFile
// does; throws SystemError on failure.
void writeFile(const std::string& path, const std::string& content);

} // namespace torvex::platform
