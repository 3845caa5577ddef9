#pragma once
// Putting things in place without replacing anything, for files that several starts of the
// program may add to one folder at once: each fills a folder of its own, then moves what it
// made to its real name only where nothing stands yet.

#include <cstdint>
#include <string>

namespace torvex::platform {

// Whether anything at all stands under the name: a file, a folder, a FIFO, a socket, a device
// or a symbolic link, a dangling one or a loop included.
bool nameTaken(const std::string& path);

// Moves a file or folder to a name in the same folder tree in one step, only where nothing
// stands under that name. False, with nothing changed, when something does (whoever put it
// there); throws Error naming both paths on any other failure.
bool moveToFreeName(const std::string& from, const std::string& to);

// A new empty folder in `parent` that only this process uses, named after `stem`, the process
// and a random part. It carries the program's mark, a file in it that the process holds locked
// while the object lives; the system drops the lock when the process ends, however it ends, so
// a marked folder whose lock is free was left by a start cut short. Throws Error with the
// system's reason.
class PrivateFolder {
public:
    PrivateFolder(const std::string& parent, const std::string& stem);
    // The lock goes; the folder and its mark stay, for the caller to remove.
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Takes the mark away, and then the lock: the folder becomes an ordinary one (before it is
    // moved to a name of its own), which no start removes.
    void unmark();
    // Removes the folder with the files in it, the mark last (sub-folders are not entered, and
    // keep the folder). Failures are not reported.
    void remove();

private:
    std::string m_path;
    std::intptr_t m_lock = -1; // the mark's descriptor or handle
};

// The name of the mark in a private folder.
inline constexpr const char* PrivateFolderMark = ".torvex-private";

// Removes the private folders in `parent` that no process holds: a start cut short (power cut,
// kill -9) leaves its folder behind. Only a folder named as a private folder that carries the
// mark is looked at; one whose mark is locked, by a start in this or any other process (in
// any PID namespace), stays. Failures change nothing and are not reported.
void removeStalePrivateFolders(const std::string& parent);

// Whether a symbolic link stands under the name (on Windows, any reparse point: a junction
// too), which a caller that writes into folders must not go through.
bool isLink(const std::string& path);

} // namespace torvex::platform
