#pragma once
// Where a skin's files are and how they are read. Plain C++ on top of the platform layer.

#include "platform/ProgramFiles.h"

#include <cstddef>
#include <string>

namespace torvex::skin {

// The skins folder and currentskin.cfg live in the program's writable folder. Paths are
// joined by plain concatenation with that folder's own separator, as the windows' logic joins
// them; the platform layer finds each name without regard to case.
class SkinPlaces {
public:
    // `folder` ends with its separator.
    explicit SkinPlaces(std::string folder);

    const std::string& folder() const { return m_folder; }
    std::string skinsFolder() const;                       // no trailing separator
    std::string skinFolder(const std::string& name) const; // skins folder + separator + name
    std::string currentSkinFile() const;

private:
    std::string m_folder;
};

// folder + separator + name, with the separator the folder's path already uses.
std::string joinPath(const std::string& folder, const std::string& name);

// skin.cfg is read only when it is a plain file no larger than this: a FIFO, a device or a huge
// file gets a clear error instead of a hang or an exhausted memory.
inline constexpr std::size_t MaxSkinConfigBytes = 1 << 20;

// An installed program keeps the skins it ships read-only; the user's own folder receives, on
// every start, what it lacks of them: the skins folder, each shipped skin folder that is
// missing (whole), the files a skin folder lacks when no start of ours finished it (an older
// version's cut short, or one the user made), and currentskin.cfg. Several starts may run it
// at once: each works in folders of its own and puts a file or folder in place only where
// nothing stands, so nothing that stands under a name (the user's file, a link, a pipe) is
// ever replaced. Throws Error with the system's reason.
void seedWritableFiles(const platform::ProgramFiles& files);

} // namespace torvex::skin
