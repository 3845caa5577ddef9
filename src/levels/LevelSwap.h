#pragma once
// The copy of a level over a play mode's slot file, with its backup, and the restore of a
// backup. Plain C++: the main window hands in what the user selected through SwapView.

#include <optional>
#include <string>
#include <vector>

namespace torvex::levels {

class SwapView {
public:
    virtual ~SwapView() = default;
    virtual int playMode() const = 0;                              // RadioGroup1's index
    virtual std::optional<std::string> selectedLevel() const = 0;  // levlist's selected name
    virtual std::optional<std::string> selectedBackup() const = 0; // baklist's selected name
    virtual void refreshBackups() = 0;                             // re-read the backup list
    virtual void showCopyReleased() = 0;
    virtual void showRestoreReleased() = 0;
    // Around each file copy, which may take a while for a large level: a busy look and the
    // pressed button. No message box comes while it is on.
    virtual void showCopying(bool /*copying*/) {}
    virtual void showRestoring(bool /*restoring*/) {}
};

// Copies the selected level over the play mode's slot file in LevelDir, backing the slot file
// up first when it has no backup yet. True exactly when the level was copied over the slot
// file; CopySucceeded holds the last file copy's result as well. A slot file that exists is never
// overwritten unless its backup was made, and a backup is never replaced; whatever stands
// under the backup's name and is no backup (an empty file, a link, a folder) stops the copy.
// A level whose file is a swapped-out slot file is copied from that slot's backup. Throws when
// LevelDir cannot be entered. Works under the level folder's lock: while another Torvex holds
// it, says so and copies nothing; where no lock is shared, the backup it relies on is held
// until the level is in place.
bool copyLevel(SwapView& view);

// Puts the selected backup back over its level file: moves it there in one step, so the
// backup is gone once the level is restored; a read-only backup is copied and kept. Under the
// level folder's lock as the copy.
void restoreBackup(SwapView& view);

// The "*.bak" files of a folder, as the backup list shows them; a relative folder is taken
// from the current one, which stays as it is. The first listing of a folder in a run removes
// what copies cut short left there.
std::vector<std::string> backupFiles(const std::string& folder);

// Removes what copies cut short (killed, a power cut) left in a level folder, the first time it
// is asked for that folder in a run; later calls do nothing.
void tidyLevelFolder(const std::string& folder);

} // namespace torvex::levels
