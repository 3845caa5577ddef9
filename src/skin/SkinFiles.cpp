#include "SkinFiles.h"

#include "core/Error.h"
#include "platform/SystemError.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdio>

namespace torvex::skin {

SkinPlaces::SkinPlaces(std::string folder) : m_folder(std::move(folder)) {}

SkinPlaces SkinPlaces::ofProgram() {
    return SkinPlaces(platform::programFiles().writable);
}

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

std::string readSkinText(const std::string& path, std::size_t maxBytes) {
    try {
        return platform::readFile(path, maxBytes);
    } catch (const platform::SystemError& e) {
        throw Error(e.what());
    }
}

namespace {

void makeFolders(const std::string& folder) {
    if (folder.empty() || platform::directoryExists(folder))
        return;
    const auto slash = folder.find_last_of("/\\", folder.size() - 2);
    if (slash != std::string::npos && slash > 0)
        makeFolders(folder.substr(0, slash));
    std::string path = folder;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    if (!platform::createDirectory(path) && !platform::directoryExists(path))
        throw Error("Cannot create folder " + path);
}

void copyOrThrow(const std::string& from, const std::string& to) {
    if (!platform::copyFile(from, to))
        throw Error("Cannot copy " + from + " to " + to);
}

} // namespace

void seedWritableFiles(const platform::ProgramFiles& files) {
    if (!files.installed || files.shipped == files.writable)
        return;
    const SkinPlaces shipped(files.shipped);
    const SkinPlaces user(files.writable);
    makeFolders(user.skinsFolder());
    if (platform::directoryExists(shipped.skinsFolder())) {
        try {
            for (const std::string& skin : platform::listDirectories(shipped.skinsFolder())) {
                const std::string target = user.skinFolder(skin);
                if (platform::directoryExists(target) || platform::fileExists(target))
                    continue;
                const std::string source = shipped.skinFolder(skin);
                // Filled under a temporary name, so that a start cut short leaves no skin
                // half-copied under its own name.
                const std::string partial = joinPath(user.skinsFolder(), "." + skin + ".partial");
                if (platform::directoryExists(partial))
                    for (const std::string& name : platform::listFiles(partial, "*"))
                        platform::deleteFile(joinPath(partial, name));
                makeFolders(partial);
                for (const std::string& name : platform::listFiles(source, "*"))
                    copyOrThrow(joinPath(source, name), joinPath(partial, name));
                if (std::rename(platform::hostPath(partial).c_str(),
                                platform::hostPath(target).c_str()) != 0)
                    throw Error("Cannot create folder " + target);
            }
        } catch (const platform::SystemError& e) {
            throw Error("Cannot read the shipped skins in " + shipped.skinsFolder() + ": " +
                        e.what());
        }
    }
    const std::string current = user.currentSkinFile();
    if (!platform::fileExists(current) && platform::fileExists(shipped.currentSkinFile()))
        copyOrThrow(shipped.currentSkinFile(), current);
}

} // namespace torvex::skin
