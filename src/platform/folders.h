#pragma once
// Putting things in place without replacing anything, for files that several starts of the
// program may add to one folder at once: each fills a folder of its own, then moves what it
// made to its real name only where nothing stands yet.

#include <string>

namespace torvex::platform {

// Whether anything at all stands under the name: a file, a folder, a FIFO, a socket, a device
// or a symbolic link, a dangling one or a loop included.
bool nameTaken(const std::string& path);

// Moves a file or folder to a name in the same folder tree in one step, only where nothing
// stands under that name. False, with nothing changed, when something does (whoever put it
// there); throws SystemError naming both paths on any other failure.
bool moveToFreeName(const std::string& from, const std::string& to);

// Makes a new empty folder in `parent` that only this process uses, named after `stem`, the
// process and a random part; returns its path. Throws SystemError with the system's reason.
std::string makePrivateFolder(const std::string& parent, const std::string& stem);

// Removes the private folders in `parent` whose process no longer runs: a start cut short
// (power cut, kill -9) leaves its folder behind. Those of running processes stay. Failures
// change nothing and are not reported.
void removeStalePrivateFolders(const std::string& parent);

// Removes a folder with the files in it, whatever kind (sub-folders are not entered, and keep
// the folder). Failures are not reported.
void removeFolder(const std::string& path);

} // namespace torvex::platform
