#include "LevelSwap.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "levels/LevelCatalogue.h"
#include "platform/FolderLock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <cctype>

namespace torvex::levels {

namespace {

std::string inLevelDir(const std::string& name) {
    return LevelDir + "\\" + name;
}

// "temple.rif" -> "temple"
std::string stem(const std::string& slotFile) {
    return slotFile.substr(0, slotFile.size() - 4);
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A backup is a file of its own: a folder holds no level, and a name that leads back to its
// level file (a link) holds no copy of anything.
bool isBackupOf(const std::string& backupPath, const std::string& levelPath) {
    return platform::fileExists(backupPath) && !platform::sameFile(backupPath, levelPath);
}

// Where a level's data is now. A level whose file is a play mode's slot file may have been
// swapped out; the game's own level is then in the slot's backup.
std::string levelSource(const std::string& levelFile) {
    const std::string levelPath = inLevelDir(levelFile);
    for (int mode = 0; mode < LevelCatalogue::PlayModeCount; ++mode) {
        const std::string slot = LevelCatalogue::slotFile(mode);
        if (upper(slot) != upper(levelFile))
            continue;
        const std::string backupPath = inLevelDir(stem(levelFile) + ".bak");
        if (isBackupOf(backupPath, levelPath))
            return backupPath;
    }
    return levelPath;
}

// Another Torvex working in the same folder would interleave its check-copy-delete with ours.
// True when the caller may go on; a folder the system cannot lock is worked in without one,
// since the backup is made so that it never replaces another anyway.
bool folderIsOurs(const platform::FolderLock& lock, const std::string& nothingDone) {
    if (lock.state() != platform::FolderLock::State::Busy)
        return true;
    showError("Another Torvex is working in this level folder",
              platform::displayPath(LevelDir) +
                  "\nFinish what it is doing (close its message or "
                  "dialog), then try again. " +
                  nothingDone);
    return false;
}

// Copies one file with the view showing the busy look meanwhile.
bool copyShowingBusy(const std::string& from, const std::string& to, SwapView& view,
                     void (SwapView::*show)(bool),
                     bool (*copy)(const std::string&, const std::string&) = &platform::copyFile) {
    (view.*show)(true);
    const bool copied = copy(from, to);
    (view.*show)(false);
    return copied;
}

// Beneath a failed copy's box: both files where the player and the host know them, the
// system's reason, and what became of the player's files.
std::string copyFailure(const std::string& from, const std::string& to,
                        const std::string& outcome) {
    std::string reason = platform::lastFileError();
    if (reason.empty())
        reason = "unknown reason";
    return "Copying " + platform::displayPath(from) + "\nto " + platform::displayPath(to) +
           "\nfailed: " + reason + ".\n" + outcome;
}

} // namespace

bool copyLevel(SwapView& view) {
    // Throws when LevelDir is empty or gone, before anything is shown or copied.
    platform::changeDirectory(LevelDir);

    const std::optional<std::string> level = view.selectedLevel();
    if (!level) {
        showMessage("No Level Selected");
        view.showCopyReleased();
        return false;
    }
    // Held until the last box of the copy has gone.
    const platform::FolderLock lock(LevelDir);
    if (!folderIsOurs(lock, "Nothing has been copied.")) {
        CopySucceeded = false;
        view.showCopyReleased();
        return false;
    }
    const std::string slotFile = LevelCatalogue::slotFile(view.playMode());
    const std::string levelFile = LevelCatalogue::levelFile(*level).value_or(std::string());
    const std::string slotPath = inLevelDir(slotFile);
    const std::string backupPath = inLevelDir(stem(slotFile) + ".bak");

    if (!isBackupOf(backupPath, slotPath)) {
        showMessage("BACKING UP " + upper(stem(slotFile)));
        CopySucceeded = copyShowingBusy(slotPath, backupPath, view, &SwapView::showCopying,
                                        &platform::createCopy);
        const std::string failure =
            CopySucceeded ? std::string() : copyFailure(slotPath, backupPath, std::string());
        view.refreshBackups();
        if (!CopySucceeded) {
            // The game's own level would be lost for good: no overwrite without a backup. A
            // missing slot file has nothing to lose, and the level copy creates it.
            const bool keepSlot = platform::nameTaken(slotPath);
            showError("Couldnt Backup FILE",
                      failure + (keepSlot ? slotFile + " has not been overwritten."
                                          : "There is no " + slotFile +
                                                " to keep: the level is copied without a backup."));
            if (keepSlot) {
                view.showCopyReleased();
                return false;
            }
        }
    }

    const std::string levelPath = levelSource(levelFile);
    CopySucceeded = copyShowingBusy(levelPath, slotPath, view, &SwapView::showCopying);
    if (CopySucceeded)
        showMessage("DONE!");
    else
        showError("Couldnt Copy File!!",
                  copyFailure(levelPath, slotPath, slotFile + " has been left as it was."));
    view.showCopyReleased();
    return CopySucceeded;
}

void restoreBackup(SwapView& view) {
    const std::optional<std::string> backup = view.selectedBackup();
    if (!backup) {
        showMessage("No Backup Selected");
        view.showRestoreReleased();
        return;
    }
    // Held until the backup is deleted: another copy into the slot meanwhile would find the
    // backup still there, make none, and lose the level with it.
    const platform::FolderLock lock(LevelDir);
    if (!folderIsOurs(lock, "Nothing has been restored.")) {
        CopySucceeded = false;
    } else {
        const std::string levelName =
            backup->substr(0, backup->size() >= 4 ? backup->size() - 4 : 0) + ".rif";
        // copyFile returns once the restored file is on disk, so the backup can go.
        const std::string backupPath = inLevelDir(*backup);
        const std::string levelPath = inLevelDir(levelName);
        CopySucceeded = copyShowingBusy(backupPath, levelPath, view, &SwapView::showRestoring);
        if (CopySucceeded) {
            showInformation(levelName + " RESTORED!");
            platform::deleteFile(backupPath);
            view.refreshBackups();
        } else {
            showError(
                "ERROR CANNOT COPY FILE",
                copyFailure(backupPath, levelPath,
                            levelName + " has been left as it was, and " + *backup + " is kept."));
        }
    }
    view.showRestoreReleased();
}

std::vector<std::string> backupFiles(const std::string& folder) {
    platform::changeDirectory(folder);
    return platform::listFiles(folder, "*.bak");
}

} // namespace torvex::levels
