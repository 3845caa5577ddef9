#include "LevelSwap.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "levels/LevelCatalogue.h"
#include "platform/files.h"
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

// Copies one file with the view showing the busy look meanwhile.
bool copyShowingBusy(const std::string& from, const std::string& to, SwapView& view,
                     void (SwapView::*show)(bool)) {
    (view.*show)(true);
    const bool copied = platform::copyFile(from, to);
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

void copyLevel(SwapView& view) {
    // Throws when LevelDir is empty or gone, before anything is shown or copied.
    platform::changeDirectory(LevelDir);

    const std::optional<std::string> level = view.selectedLevel();
    if (!level) {
        showMessage("No Level Selected");
        view.showCopyReleased();
        return;
    }
    const std::string slotFile = LevelCatalogue::slotFile(view.playMode());
    const std::string levelFile = LevelCatalogue::levelFile(*level).value_or(std::string());
    const std::string slotPath = inLevelDir(slotFile);
    const std::string backupPath = inLevelDir(stem(slotFile) + ".bak");

    if (!platform::fileExists(backupPath)) {
        showMessage("BACKING UP " + upper(stem(slotFile)));
        CopySucceeded = copyShowingBusy(slotPath, backupPath, view, &SwapView::showCopying);
        const std::string failure =
            CopySucceeded ? std::string() : copyFailure(slotPath, backupPath, std::string());
        view.refreshBackups();
        if (!CopySucceeded) {
            // The game's own level would be lost for good: no overwrite without a backup. A
            // missing slot file has nothing to lose, and the level copy creates it.
            const bool keepSlot = platform::fileExists(slotPath);
            showError("Couldnt Backup FILE",
                      failure + (keepSlot ? slotFile + " has not been overwritten."
                                          : "There is no " + slotFile +
                                                " to keep: the level is copied without a backup."));
            if (keepSlot) {
                view.showCopyReleased();
                return;
            }
        }
    }

    const std::string levelPath = inLevelDir(levelFile);
    CopySucceeded = copyShowingBusy(levelPath, slotPath, view, &SwapView::showCopying);
    if (CopySucceeded)
        showMessage("DONE!");
    else
        showError("Couldnt Copy File!!",
                  copyFailure(levelPath, slotPath, slotFile + " has been left as it was."));
    view.showCopyReleased();
}

void restoreBackup(SwapView& view) {
    const std::optional<std::string> backup = view.selectedBackup();
    if (!backup) {
        showMessage("No Backup Selected");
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
