#pragma once
// File operations on program paths (see paths.h). Replacing a file is always atomic and
// durable: the target is wholly old or wholly new, whatever fails.

#include "platform/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvex::platform {

bool fileExists(const std::string& path);      // a file, not a folder
bool directoryExists(const std::string& path); // a folder

// Makes the folder the process's current directory; throws Error with the system's
// reason when it cannot.
void changeDirectory(const std::string& path);

// Throws Error ("Cannot enter the folder ...") with the system's reason when the path
// names no folder that can be entered; changes nothing.
void requireFolder(const std::string& path);

// The process's current directory (a host path on Linux).
std::string currentDirectory();

// The folder the program counts as its working folder (a program path or a host path): the
// one it last named, else the process's current directory. The program keeps it itself and
// never changes the process's current directory. Throws Error when none has been named
// and the current directory is gone.
std::string workingFolder();
void setWorkingFolder(const std::string& folder);

// Names (no path) of the plain, non-hidden files of a folder matching a mask with * and ?,
// compared without regard to case, sorted without regard to case. Throws Error when the
// folder cannot be read.
std::vector<std::string> listFiles(const std::string& folder, const std::string& mask);

// Names of the sub-folders of a folder, sorted without regard to case. Throws Error.
std::vector<std::string> listDirectories(const std::string& folder);
// The sub-folders a player browses through to find a file, in the same order. On Linux those
// whose names begin with a dot too: there that is a naming habit (Steam's default library is
// ~/.local/share/Steam), not Windows' hidden attribute. On Windows the same as listDirectories.
std::vector<std::string> listFoldersToBrowse(const std::string& folder);

// Copies a file over another, replacing it atomically and durably, as the system's copy does on
// Windows: a read-only target is refused; a replaced target keeps its permissions (and its
// owner where the process may set it), a new one takes the source's; the copy keeps the
// source's modification time. A name that means several files up to case with none of its
// exact spelling (Linux) is refused. On any failure it throws Error ("Cannot copy FROM to TO:
// reason"), with the target as it was and no temporary file left, unless failure() says
// otherwise. Temporary files that copies cut short left in the target's folder are removed
// first.
void copyFile(const std::string& from, const std::string& to);

// Copies a file to a name under which nothing stands yet, as copyFile copies: when anything
// stands there (a file, a folder, a link), or appears there while the copy is made, the copy
// fails and leaves it as it is. For a backup, which must never be replaced.
void createCopy(const std::string& from, const std::string& to);

// Whether two names lead to the same file (a link and its target, two spellings of one name).
bool sameFile(const std::string& a, const std::string& b);

// What stands under a name, a link at its end not followed. On Linux a name that means several
// entries up to case with none of its exact spelling is CaseTwins: Wine could take any of them.
enum class EntryKind { Nothing, File, Folder, Link, Special, CaseTwins };
struct Entry {
    EntryKind kind = EntryKind::Nothing;
    std::uint64_t size = 0; // of a File
    bool readOnly = false;  // a File the user may not change (judged as copyFile judges it)
};
Entry entryAt(const std::string& path);

// Puts a file in another's place in one step, the rename alone, so that no other process ever
// sees both names holding the data: the moved file takes the replaced one's permissions, and
// is on disk when this returns. Refuses what copyFile refuses as a target. Throws Error on any
// failure, with both files as they were unless failure() says otherwise.
void moveOver(const std::string& from, const std::string& to);

// Removes what copies cut short (power cut, kill -9) left in a folder: their temporary files,
// and the second names of FileHold whose file still has its first. What a running copy uses
// stays. Failures change nothing and are not reported.
void removeLeftovers(const std::string& folder);

// A second, hidden name for a file beside it, for as long as the object lives: whatever another
// process does to the first name meanwhile (moves it, or replaces what it moved), the data
// stays on disk until the hold ends or gives it a name again. Where the file system has no
// hard links, nothing is held.
class FileHold {
public:
    explicit FileHold(const std::string& path);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    bool held() const { return !m_hold.empty(); }
    // Whether the name leads to the held file.
    bool isAt(const std::string& path) const;
    // Gives the held file the name, only where nothing stands under it; the hold ends either way
    // when it succeeds. False, with the hold kept, when it cannot.
    bool nameAgain(const std::string& path);
    // Ends the hold and leaves the second name in place: its path, for the player to find.
    std::string keep();

private:
    std::string m_hold; // host path of the second name
    int m_lock = -1;    // Linux: keeps removeLeftovers away while held
};

// Deletes a file; a read-only one, or a name that means several files up to case, is refused.
// Throws Error ("Cannot delete FILE: reason").
void deleteFile(const std::string& path);

// Creates one folder level; throws Error ("Cannot create folder FOLDER: reason") when it cannot,
// the folder existing already included.
void createDirectory(const std::string& path);

// Creates the folder and each missing one above it, as `mkdir -p` does; one that exists already
// is fine. Throws Error as createDirectory does.
void createFolders(const std::string& path);

// What a player can do about a folder the system does not let them write, in a sentence or two.
std::string protectedFolderAdvice();

// A program path made absolute, the process's current folder taken for a relative one; an
// absolute path comes back unchanged. Throws Error when the current folder is gone.
std::string absolutePath(const std::string& path);

// The longest path Windows accepts, in characters.
constexpr std::size_t MaxWindowsPath = 32767;

// The reads below are for files that other programs or strangers made: only a regular file is
// opened (a FIFO, device or folder is refused at once, never waited on), no more is read than
// the job needs, and every failure is a Error that names the file.

// Whole-file text, refused when larger than maxSize. readLines splits at CR, LF or CR LF.
constexpr std::uint64_t DefaultMaxRead = std::uint64_t(64) << 20;
std::string readFile(const std::string& path, std::uint64_t maxSize = DefaultMaxRead);
std::vector<std::string> readLines(const std::string& path, std::uint64_t maxSize = DefaultMaxRead);

// The file's first line, up to its first CR or LF or the file's end, read no further than
// that: nullopt when nothing of that name exists (an empty name included), the empty text
// for an empty file. A first line longer than maxLength is refused.
std::optional<std::string> readFirstLine(const std::string& path, std::size_t maxLength);

// Replaces the file's content atomically and durably, refusing a read-only file as copyFile
// does; throws Error on failure.
void writeFile(const std::string& path, const std::string& content);

} // namespace torvex::platform
