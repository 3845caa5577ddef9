#pragma once
// Looking around a player's home on Linux for what Wine, Steam and the other launchers left
// there. Host paths; a folder or file that cannot be read counts as not there.

#include <optional>
#include <string>
#include <vector>

namespace torvex::platform::posix {

bool isDirectory(const std::string& path); // following symbolic links
bool exists(const std::string& path);

// A whole small regular file (at most MaxLauncherFileSize); throws Error when it cannot be read.
std::string readSmallFile(const std::string& path);
// The same, nullopt when it is not there or cannot be read: a launcher's file we cannot read
// is as good as none.
std::optional<std::string> readSmallFileIfReadable(const std::string& path);

// Sub-folders of a folder (following symbolic links), sorted by name; none when unreadable.
std::vector<std::string> subfolders(const std::string& folder);
// Files of a folder whose names end in `suffix`, sorted.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix);

// $HOME, else the user database's home folder; empty when neither names one.
std::string homeFolder();

// The path with its links resolved; empty when it does not exist.
std::string realPath(const std::string& path);
std::string withoutTrailingSlashes(std::string path);
// A folder with a registry or a drive_c, as Wine leaves a prefix.
bool looksLikePrefix(const std::string& path);

// "~" written for the home folder in messages, as players know it.
std::string shortened(const std::string& path, const std::string& home);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME when set to an absolute path, else their defaults.
std::string dataHomeOf(const std::string& home, const std::string& dataHome);
std::string configHomeOf(const std::string& home, const std::string& configHome);

} // namespace torvex::platform::posix
