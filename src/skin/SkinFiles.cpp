#include "SkinFiles.h"

#include "platform/Error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <vector>

namespace torvex::skin {

SkinPlaces::SkinPlaces(std::string folder) : m_folder(std::move(folder)) {}

std::string SkinPlaces::skinsFolder() const {
    return m_folder + "skins";
}

std::string SkinPlaces::skinFolder(const std::string& name) const {
    return joinPath(skinsFolder(), name);
}

std::string SkinPlaces::currentSkinFile() const {
    return m_folder + "currentskin.cfg";
}

std::string joinPath(const std::string& folder, const std::string& name) {
    const auto last = folder.find_last_of("/\\");
    const char separator = last != std::string::npos && folder[last] == '/' ? '/' : '\\';
    return folder + separator + name;
}

namespace {

std::string failure(const std::string& what, const std::string& reason) {
    return reason.empty() ? what : what + ": " + reason;
}

// `shownAs`: where the copy is going as the player knows it, not the private folder it passes.
void copyOrThrow(const std::string& from, const std::string& to, const std::string& shownAs) {
    try {
        platform::copyFile(from, to);
    } catch (const Error& e) {
        throw Error(failure("Cannot copy " + from + " to " + shownAs, e.reason()));
    }
}

// A folder of this process's own, removed with what is left in it when the seeding is done.
class FillFolder {
public:
    FillFolder(const std::string& parent, const std::string& stem) : m_folder(parent, stem) {}
    ~FillFolder() {
        if (!m_moved)
            m_folder.remove();
    }
    FillFolder(const FillFolder&) = delete;
    FillFolder& operator=(const FillFolder&) = delete;
    std::string file(const std::string& name) const { return joinPath(m_folder.path(), name); }
    // Moves it to `target` where nothing stands there; false when something does. What stands
    // there then is no private folder, so it goes without the mark.
    bool moveTo(const std::string& target) {
        m_folder.unmark();
        m_moved = platform::moveToFreeName(m_folder.path(), target);
        return m_moved;
    }

private:
    platform::PrivateFolder m_folder;
    bool m_moved = false;
};

// Stands in a seeded skin folder once all of it is there: the folder is filled under a private
// name, this written last, and only then is the folder put in place. A folder without it was
// left by an older version, which could leave one half-filled, or made by the user: it gets
// the shipped files it lacks.
constexpr const char* SeededMark = ".torvex-seeded";

void seedSkin(const std::string& source, const std::string& skinsFolder, const std::string& skin) {
    const std::string target = joinPath(skinsFolder, skin);
    const bool whole =
        platform::directoryExists(target) && platform::nameTaken(joinPath(target, SeededMark));
    // A file, a link (to a folder too: the player's, put there on purpose) or anything else
    // standing under the skin's name is left as it is, and nothing is written through it.
    if (whole || platform::isLink(target) ||
        (platform::nameTaken(target) && !platform::directoryExists(target)))
        return;

    FillFolder fill(skinsFolder, skin);
    const std::vector<std::string> names = platform::listFiles(source, "*");
    for (const std::string& name : names)
        copyOrThrow(joinPath(source, name), fill.file(name), joinPath(target, name));
    platform::writeFile(fill.file(SeededMark), "");
    if (!platform::nameTaken(target) && fill.moveTo(target))
        return;
    // Another start put its folder there first, or an older folder is to be completed: each
    // file goes in only where nothing stands under its name, and the mark last.
    if (!platform::directoryExists(target))
        return;
    for (const std::string& name : names) {
        if (platform::nameTaken(joinPath(target, SeededMark)))
            return;
        platform::moveToFreeName(fill.file(name), joinPath(target, name));
    }
    platform::moveToFreeName(fill.file(SeededMark), joinPath(target, SeededMark));
}

} // namespace

void seedWritableFiles(const platform::ProgramFiles& files) {
    if (!files.installed || files.shipped == files.writable)
        return;
    const SkinPlaces shipped(files.shipped);
    const SkinPlaces user(files.writable);
    platform::createFolders(user.skinsFolder());
    platform::removeStalePrivateFolders(user.skinsFolder());
    platform::removeStalePrivateFolders(files.writable);
    if (platform::directoryExists(shipped.skinsFolder())) {
        std::vector<std::string> skins;
        try {
            skins = platform::listDirectories(shipped.skinsFolder());
        } catch (const Error& e) {
            throw Error("Cannot read the shipped skins in " + shipped.skinsFolder() + ": " +
                        e.what());
        }
        for (const std::string& skin : skins)
            seedSkin(shipped.skinFolder(skin), user.skinsFolder(), skin);
    }
    const std::string current = user.currentSkinFile();
    if (platform::nameTaken(current) || !platform::fileExists(shipped.currentSkinFile()))
        return;
    // Through a private folder too, so that what the player put there meanwhile stays.
    std::string folder = files.writable;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    FillFolder fill(folder, "currentskin.cfg");
    copyOrThrow(shipped.currentSkinFile(), fill.file("currentskin.cfg"), current);
    platform::moveToFreeName(fill.file("currentskin.cfg"), current);
}

} // namespace torvex::skin
