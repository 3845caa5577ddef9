#pragma once
// File operations on program paths (see paths.h). Replacing a file is always atomic and
// durable: the target is wholly old or wholly new, whatever fails.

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

// Copies a file over another, replacing it atomically and durably. False on any failure, in
// which case the target is as it was and no temporary file remains.
bool copyFile(const std::string& from, const std::string& to);

bool deleteFile(const std::string& path);

bool createDirectory(const std::string& path);

// The system's reason for the last failure of copyFile, deleteFile or createDirectory on this
// thread, in words ("No space left on device"); empty after one of them succeeded.
std::string lastFileError();

// Whole-file text. readLines splits at CR, LF or CR LF. Both throw SystemError.
std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);

// Replaces the file's content atomically and durably; throws SystemError on failure.
void writeFile(const std::string& path, const std::string& content);

} // namespace torvex::platform
