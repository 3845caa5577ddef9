#include "LevelSwap.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "levels/LevelCatalogue.h"
#include "platform/files.h"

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
        CopySucceeded = platform::copyFile(slotPath, backupPath);
        view.refreshBackups();
        if (!CopySucceeded) {
            showError("Couldnt Backup FILE");
            // The game's own level would be lost for good: no overwrite without a backup. A
            // missing slot file has nothing to lose, and the level copy creates it.
            if (platform::fileExists(slotPath)) {
                view.showCopyReleased();
                return;
            }
        }
    }

    CopySucceeded = platform::copyFile(inLevelDir(levelFile), slotPath);
    if (CopySucceeded)
        showMessage("DONE!");
    else
        showError("Couldnt Copy File!!");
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
        CopySucceeded = platform::copyFile(inLevelDir(*backup), inLevelDir(levelName));
        if (CopySucceeded) {
            showInformation(levelName + " RESTORED!");
            platform::deleteFile(inLevelDir(*backup));
            view.refreshBackups();
        } else {
            showError("ERROR CANNOT COPY FILE");
        }
    }
    view.showRestoreReleased();
}

std::vector<std::string> backupFiles(const std::string& folder) {
    platform::changeDirectory(folder);
    return platform::listFiles(folder, "*.bak");
}

} // namespace torvex::levels
