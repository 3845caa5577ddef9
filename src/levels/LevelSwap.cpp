#include "LevelSwap.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "levels/LevelCatalogue.h"
#include "platform/FolderLock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <cctype>
#include <mutex>
#include <set>

namespace torvex::levels {

namespace {

// The level folder of one operation, made absolute once at its start: every step then means
// the same folder, whatever the process's current folder is or becomes.
class Folder {
public:
    Folder() : m_path(platform::absolutePath(LevelDir)) {}
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// "temple.rif" -> "temple"
std::string stem(const std::string& slotFile) {
    return slotFile.substr(0, slotFile.size() - 4);
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What stands under a backup's name. Only a backup is trusted to keep the game's level: a
// plain file of its own (no link, which holds no copy of anything, and no second name of the
// level file itself) with something in it (a copy cut short, or a file someone made, is no
// level). Anything else is left as it is, and why it is no backup is said.
struct BackupCheck {
    enum class State { Missing, Backup, NotABackup } state = State::Missing;
    std::string why; // NotABackup: "temple.bak is empty: it is not a backup of temple.rif."
    std::string moveAway = "Move it away"; // or them
    bool empty = false;                    // an empty file
    bool readOnly = false;                 // Backup: the player has made it read-only
};

BackupCheck checkBackup(const std::string& backupPath, const std::string& levelPath) {
    const std::string backup = nameOf(backupPath);
    const std::string level = nameOf(levelPath);
    const std::string notOf = ": it is not a backup of " + level + ".";
    const platform::Entry entry = platform::entryAt(backupPath);
    BackupCheck check;
    check.state = BackupCheck::State::NotABackup;
    switch (entry.kind) {
    case platform::EntryKind::Nothing:
        check.state = BackupCheck::State::Missing;
        break;
    case platform::EntryKind::File:
        check.empty = entry.size == 0;
        if (check.empty)
            check.why = backup + " is empty" + notOf;
        else if (platform::sameFile(backupPath, levelPath))
            check.why = backup + " is another name of " + level + " (a hard link)" + notOf;
        else
            check.state = BackupCheck::State::Backup;
        check.readOnly = entry.readOnly;
        break;
    case platform::EntryKind::Folder:
        check.why = backup + " is a folder" + notOf;
        break;
    case platform::EntryKind::Link:
        check.why = backup + " is a link to another name" + notOf;
        break;
    case platform::EntryKind::Special:
        check.why = backup + " is a pipe, device or socket" + notOf;
        break;
    case platform::EntryKind::CaseTwins: {
        std::string names;
        const std::vector<std::string> twins = platform::caseTwins(backupPath);
        for (std::size_t i = 0; i < twins.size(); ++i)
            names += (i == 0 ? "" : i + 1 == twins.size() ? " and " : ", ") + nameOf(twins[i]);
        check.moveAway = "Move them away";
        check.why = names + " all match " + backup +
                    " without regard to case, and none is named exactly so: none is a backup "
                    "of " +
                    level + ".";
        break;
    }
    }
    return check;
}

// Where a level's data is now. A level whose file is a play mode's slot file may have been
// swapped out; the game's own level is then in the slot's backup.
std::string levelSource(const Folder& folder, const std::string& levelFile) {
    const std::string levelPath = folder / levelFile;
    for (int mode = 0; mode < LevelCatalogue::PlayModeCount; ++mode) {
        const std::string slot = LevelCatalogue::slotFile(mode);
        if (upper(slot) != upper(levelFile))
            continue;
        const std::string backupPath = folder / (stem(levelFile) + ".bak");
        if (checkBackup(backupPath, levelPath).state == BackupCheck::State::Backup)
            return backupPath;
    }
    return levelPath;
}

// Another Torvex working in the same folder would interleave its check-copy-delete with ours.
// True when the caller may go on. A folder the system cannot lock, or another kind of Torvex
// whose lock this one does not meet, is worked in all the same: a backup never replaces
// another, a restore moves its backup onto the level in one step, and a copy holds on to the
// backup it relies on (see copyLevel).
bool folderIsOurs(const platform::FolderLock& lock, const Folder& folder,
                  const std::string& nothingDone) {
    if (lock.state() != platform::FolderLock::State::Busy)
        return true;
    showError("Another Torvex is working in this level folder",
              platform::displayPath(folder.path()) +
                  "\nFinish what it is doing (close its message or "
                  "dialog), then try again. " +
                  nothingDone);
    return false;
}

// Runs one file operation with the view showing the busy look meanwhile: nothing when it
// succeeds, else its failure, for the caller to word.
template <typename Operation>
std::optional<Error> showingBusy(SwapView& view, void (SwapView::*show)(bool),
                                 Operation operation) {
    (view.*show)(true);
    std::optional<Error> failed;
    try {
        operation();
    } catch (const Error& error) {
        failed = error;
    }
    (view.*show)(false);
    return failed;
}

// Beneath a failed copy's box: both files where the player and the host know them, the
// system's reason, what became of the player's files (`replaced`: what the target holds when
// it was replaced before the failure; `outcome`: what stays as it was otherwise), and for a
// folder the system does not let the player write, what to do about it.
std::string copyFailure(const Error& error, const std::string& from, const std::string& to,
                        const std::string& replaced, const std::string& outcome) {
    std::string reason = error.reason();
    if (reason.empty())
        reason = "unknown reason";
    const Error::Failure failure = error.failure();
    std::string text = "Copying " + platform::displayPath(from) + "\nto " +
                       platform::displayPath(to) + "\nfailed: " + reason + ".\n";
    if (failure == Error::Failure::ReplacedUnflushed)
        text += nameOf(to) + " already holds " + replaced +
                ", but the system could not confirm that it is on disk: a power cut now could "
                "undo that.";
    else
        text += outcome;
    if (failure == Error::Failure::AccessDenied)
        text += "\n\n" + platform::protectedFolderAdvice();
    return text;
}

// Puts the backup that the copy relied on back under its name when a restore by a Torvex that
// does not share our lock moved it onto the slot before our level replaced it. Empty when
// nothing had to be done, else what the player must know.
std::string keepHeldBackup(platform::FileHold& hold, const std::string& backupPath,
                           const std::string& slotPath) {
    if (!hold.held() || hold.isAt(backupPath) || hold.isAt(slotPath))
        return std::string();
    if (hold.nameAgain(backupPath))
        return std::string();
    return "Another Torvex restored " + nameOf(backupPath) +
           " meanwhile, and something else stands under its name now: the game's level is kept "
           "as " +
           platform::displayPath(hold.keep()) + ".";
}

} // namespace

bool copyLevel(SwapView& view) {
    const Folder folder;
    // Throws when LevelDir is empty or gone, before anything is shown or copied.
    platform::requireFolder(folder.path());

    const std::optional<std::string> level = view.selectedLevel();
    if (!level) {
        showMessage("No Level Selected");
        view.showCopyReleased();
        return false;
    }
    // Held until the last box of the copy has gone.
    const platform::FolderLock lock(folder.path());
    if (!folderIsOurs(lock, folder, "Nothing has been copied.")) {
        CopySucceeded = false;
        view.showCopyReleased();
        return false;
    }
    const std::string slotFile = LevelCatalogue::slotFile(view.playMode());
    const std::string levelFile = LevelCatalogue::levelFile(*level).value_or(std::string());
    const std::string slotPath = folder / slotFile;
    const std::string backupName = stem(slotFile) + ".bak";
    const std::string backupPath = folder / backupName;

    // The backup is held by a second name from here until the slot is overwritten, so that a
    // restore by a Torvex whose lock we do not meet (one under Wine, one in another prefix)
    // cannot take it from under us. When it is gone before we hold it, that restore has put
    // the game's level back in the slot, which then needs a backup again.
    std::optional<platform::FileHold> hold;
    bool kept = false; // the slot's level is in its backup, or there is no slot file to keep
    for (int attempt = 0; attempt < 3 && !kept; ++attempt) {
        const BackupCheck check = checkBackup(backupPath, slotPath);
        if (check.state == BackupCheck::State::NotABackup) {
            CopySucceeded = false;
            showError("Couldnt Backup FILE", check.why + " " + check.moveAway +
                                                 " and copy again.\nIn " +
                                                 platform::displayPath(folder.path()) + ".\n" +
                                                 slotFile + " has not been overwritten.");
            view.showCopyReleased();
            return false;
        }
        if (check.state == BackupCheck::State::Missing) {
            showMessage("BACKING UP " + upper(stem(slotFile)));
            const std::optional<Error> failed = showingBusy(
                view, &SwapView::showCopying, [&] { platform::createCopy(slotPath, backupPath); });
            CopySucceeded = !failed;
            const std::string failure = CopySucceeded
                                            ? std::string()
                                            : copyFailure(*failed, slotPath, backupPath,
                                                          "the copy of " + slotFile, std::string());
            view.refreshBackups();
            if (!CopySucceeded) {
                // The game's own level would be lost for good: no overwrite without a backup. A
                // missing slot file has nothing to lose, and the level copy creates it.
                const bool keepSlot = platform::nameTaken(slotPath);
                showError("Couldnt Backup FILE",
                          failure + (failure.back() == '\n' ? "" : "\n") +
                              (keepSlot ? slotFile + " has not been overwritten."
                                        : "There is no " + slotFile +
                                              " to keep: the level is copied without a backup."));
                if (keepSlot) {
                    view.showCopyReleased();
                    return false;
                }
                kept = true;
                break;
            }
        }
        hold.emplace(backupPath);
        kept = hold->held();
        if (!kept) {
            hold.reset();
            // No hard links on this drive (FAT): the backup checked now, right before the
            // overwrite, has to do. Gone instead, it needs making again.
            kept = checkBackup(backupPath, slotPath).state == BackupCheck::State::Backup;
        }
    }
    if (!kept) {
        CopySucceeded = false;
        showError("Couldnt Backup FILE", "Another Torvex restored " + backupName +
                                             " each time it was made.\n" + slotFile +
                                             " has not been overwritten.");
        view.showCopyReleased();
        return false;
    }

    const std::string levelPath = levelSource(folder, levelFile);
    const std::optional<Error> failed =
        showingBusy(view, &SwapView::showCopying, [&] { platform::copyFile(levelPath, slotPath); });
    CopySucceeded = !failed;
    const std::string failure =
        CopySucceeded ? std::string()
                      : copyFailure(*failed, levelPath, slotPath, nameOf(levelPath) + "'s level",
                                    slotFile + " has been left as it was.");
    const std::string moved = hold ? keepHeldBackup(*hold, backupPath, slotPath) : std::string();
    hold.reset();
    if (CopySucceeded && moved.empty())
        showMessage("DONE!");
    else if (CopySucceeded)
        showMessage("DONE!", moved);
    else
        showError("Couldnt Copy File!!", failure + (moved.empty() ? "" : "\n" + moved));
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
    const Folder folder;
    // Held until the last box: another copy into the slot meanwhile would interleave with ours.
    const platform::FolderLock lock(folder.path());
    if (!folderIsOurs(lock, folder, "Nothing has been restored.")) {
        CopySucceeded = false;
        view.showRestoreReleased();
        return;
    }
    const std::string levelName =
        backup->substr(0, backup->size() >= 4 ? backup->size() - 4 : 0) + ".rif";
    const std::string backupPath = folder / *backup;
    const std::string levelPath = folder / levelName;
    const std::string keptAsItWas =
        levelName + " has been left as it was, and " + *backup + " is kept.";
    const auto gone = [&] {
        CopySucceeded = false;
        showError("ERROR CANNOT COPY FILE",
                  *backup + " is no longer in " + platform::displayPath(folder.path()) +
                      ": it has been deleted or restored since the list was read (by hand or "
                      "by another Torvex). " +
                      levelName + " has been left as it was.");
        view.refreshBackups();
        view.showRestoreReleased();
    };

    const BackupCheck check = checkBackup(backupPath, levelPath);
    if (check.state == BackupCheck::State::Missing)
        return gone();
    if (check.empty) {
        // Restoring it would leave the level file empty.
        CopySucceeded = false;
        showError("ERROR CANNOT COPY FILE",
                  check.why + "\nIn " + platform::displayPath(folder.path()) + ".\n" + keptAsItWas);
        view.showRestoreReleased();
        return;
    }
    // A backup that is to go is moved onto the level file in one step: no other process, one
    // that does not share our lock included, ever sees the level restored while the backup is
    // still there to be trusted and then deleted under it. One the player made read-only
    // stays, and anything that is no backup of its own is copied and then removed as before;
    // a copy does not trust either, so neither needs the single step.
    const bool move = check.state == BackupCheck::State::Backup && !check.readOnly;
    const std::optional<Error> failed = showingBusy(view, &SwapView::showRestoring, [&] {
        if (move)
            platform::moveOver(backupPath, levelPath);
        else
            platform::copyFile(backupPath, levelPath);
    });
    CopySucceeded = !failed;
    if (failed) {
        const bool moved = move && failed->failure() == Error::Failure::ReplacedUnflushed;
        if (!moved && platform::entryAt(backupPath).kind == platform::EntryKind::Nothing)
            return gone();
        showError("ERROR CANNOT COPY FILE",
                  copyFailure(*failed, backupPath, levelPath,
                              *backup + "'s level (" + *backup + (move ? " is gone)" : " is kept)"),
                              keptAsItWas));
        if (moved) // the backup is gone from the folder, and goes from the list
            view.refreshBackups();
        view.showRestoreReleased();
        return;
    }
    showInformation(levelName + " RESTORED!");
    if (!move) {
        try {
            platform::deleteFile(backupPath);
        } catch (const Error&) {
            // The level is restored; a backup that could not go stays in the list for all to see.
        }
    }
    view.refreshBackups();
    view.showRestoreReleased();
}

std::vector<std::string> backupFiles(const std::string& folder) {
    const std::string path = platform::absolutePath(folder);
    tidyLevelFolder(path);
    return platform::listFiles(path, "*.bak");
}

// A copy cut short leaves its temporary files behind; they go the first time the folder is
// listed in a run, not only at the next copy there.
void tidyLevelFolder(const std::string& folder) {
    static std::mutex guard;
    static std::set<std::string> done;
    const std::string path = platform::absolutePath(folder);
    const std::lock_guard<std::mutex> lock(guard);
    if (done.insert(path).second)
        platform::removeLeftovers(path);
}

} // namespace torvex::levels
