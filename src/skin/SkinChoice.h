#pragma once
// Which skin is current and which chooser entry is which: the decisions of the start-up skin
// step and the skin chooser, without a window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvex::skin {

// What the start-up skin step does, from currentskin.cfg's text (none when the file is
// missing) and whether a skin folder of a given name holds a skin.cfg.
struct StartupDecision {
    std::string currentSkin;
    bool defaultActive = false;
    bool loadSkin = false;     // load the folder of currentSkin
    bool writeDefault = false; // write the default skin's missing files
};
StartupDecision decideStartup(const std::optional<std::string>& currentSkinFile,
                              const std::function<bool(const std::string&)>& hasSkinConfig);

// The hidden folder list's entries for the skins folder's sub-folders: each name in square
// brackets, with "[.]" and "[..]" for the folder itself and its parent, sorted without regard
// to case.
std::vector<std::string> folderListEntries(const std::vector<std::string>& folders);

// The chooser's entries: the folder list's without "[.]" and "[..]".
std::vector<std::string> skinEntries(const std::vector<std::string>& folderEntries);

// The skin's folder name: the entry without its first and last characters.
std::string skinNameOf(const std::string& entry);

// The entry to select when the chooser is shown, or -1: "[default]" after a start with the
// default skin, else the entry of the current skin. Both compare with case.
int preselectedEntry(const std::vector<std::string>& entries, bool defaultActive,
                     const std::string& currentSkin);

} // namespace torvex::skin
