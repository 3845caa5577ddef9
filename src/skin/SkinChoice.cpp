#include "SkinChoice.h"

#include "SkinConfig.h"
#include "platform/FileNames.h"

namespace torvex::skin {

StartupDecision decideStartup(const std::optional<std::string>& currentSkinFile,
                              const std::function<bool(const std::string&)>& hasSkinConfig) {
    StartupDecision decision;
    if (!currentSkinFile)
        return decision;
    decision.writeDefault = true;
    // A file without a line, or with an empty first line, names no skin: an empty name would
    // make the skins folder itself the skin's folder.
    const std::optional<std::string> name = firstLine(*currentSkinFile);
    if (!name)
        return decision;
    decision.currentSkin = *name;
    if (*name == DefaultSkin) {
        decision.defaultActive = true;
        return decision;
    }
    decision.loadSkin = !name->empty() && hasSkinConfig(*name);
    return decision;
}

std::vector<std::string> folderListEntries(const std::vector<std::string>& folders) {
    std::vector<std::string> entries = {"[.]", "[..]"};
    for (const std::string& folder : folders)
        entries.push_back("[" + folder + "]");
    platform::sortNamesNoCase(entries);
    return entries;
}

std::vector<std::string> skinEntries(const std::vector<std::string>& folderEntries) {
    // The folder's own entries are left out by name: a name that sorts ahead of them ("!x")
    // must stay listed.
    std::vector<std::string> entries;
    for (const std::string& entry : folderEntries)
        if (entry != "[.]" && entry != "[..]")
            entries.push_back(entry);
    return entries;
}

std::string skinNameOf(const std::string& entry) {
    return entry.size() < 2 ? std::string() : entry.substr(1, entry.size() - 2);
}

int preselectedEntry(const std::vector<std::string>& entries, bool defaultActive,
                     const std::string& currentSkin) {
    const std::string wanted = defaultActive ? "[" + std::string(DefaultSkin) + "]" : std::string();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool match =
            defaultActive ? entries[i] == wanted : skinNameOf(entries[i]) == currentSkin;
        if (match)
            return int(i);
    }
    return -1;
}

} // namespace torvex::skin
