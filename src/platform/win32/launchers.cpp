// The copies of the game that Steam and GOG record on Windows. Steam names its own folder in
// the registry and its libraries in libraryfolders.vdf, and each library names its games in an
// app manifest. GOG Galaxy and GOG's offline installers record every game under
// HKLM\Software\GOG.com\Games\<id>. Both launchers are 32-bit programs: their keys are read in
// the 32-bit view first.
#include "platform/GameCopies.h"

#include "platform/GameFolder.h"
#include "platform/LauncherFiles.h"
#include "platform/files.h"
#include "platform/win32/Utf16.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <optional>
#include <set>

namespace torvex::platform {

namespace {

const char* const SteamApp = "3730";

// Keys looked at under GOG.com\Games: a player's is far smaller.
constexpr DWORD MaxGogGames = 4096;

class Key {
public:
    Key(HKEY root, const std::wstring& subKey, REGSAM view) {
        if (::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ | view, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key() {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return m_key != nullptr; }
    HKEY get() const { return m_key; }

    // A string value's text up to its first NUL; empty when it is absent or not a string.
    std::string text(const wchar_t* name) const {
        if (!m_key)
            return {};
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ) || size > 2 * MaxWindowsPath)
            return {};
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        if (::RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                               &size) != ERROR_SUCCESS)
            return {};
        value.resize(std::min<std::size_t>(value.find(L'\0'), size / sizeof(wchar_t)));
        return narrow(value);
    }

private:
    HKEY m_key = nullptr;
};

std::string backslashed(std::string path) {
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

// A launcher's file: nothing when it cannot be read or is larger than any real one.
std::optional<std::string> readLauncherFile(const std::string& path) {
    try {
        return readFile(path, MaxLauncherFileSize);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class Copies {
public:
    void add(const std::string& folder, const std::string& where) {
        if (folder.empty() || !isGameFolder(folder))
            return;
        std::wstring wide = widen(folder);
        wchar_t full[MAX_PATH * 4];
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), DWORD(std::size(full)), full, nullptr);
        if (length > 0 && length < std::size(full))
            wide.assign(full, length);
        for (wchar_t& c : wide)
            c = wchar_t(::towlower(c));
        if (m_seen.insert(wide).second)
            m_found.push_back({folder, std::string(), where});
    }
    std::vector<GameCopy> take() { return std::move(m_found); }

private:
    std::set<std::wstring> m_seen;
    std::vector<GameCopy> m_found;
};

// Steam's folder: SteamPath of the user's key (written with forward slashes and in lower case),
// else InstallPath of the machine's.
std::vector<std::string> steamRoots() {
    std::vector<std::string> roots;
    const Key user(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0);
    if (const std::string path = user.text(L"SteamPath"); !path.empty())
        roots.push_back(backslashed(path));
    for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
        const Key machine(HKEY_LOCAL_MACHINE, L"Software\\Valve\\Steam", view);
        if (const std::string path = machine.text(L"InstallPath"); !path.empty()) {
            roots.push_back(backslashed(path));
            break;
        }
    }
    return roots;
}

void addSteam(Copies& copies) {
    std::vector<std::string> libraries;
    for (const std::string& root : steamRoots()) {
        libraries.push_back(root);
        for (const char* list : {"\\steamapps\\libraryfolders.vdf", "\\config\\libraryfolders.vdf"})
            if (const auto text = readLauncherFile(root + list))
                for (const std::string& library : steamLibraryFolders(*text))
                    libraries.push_back(backslashed(library));
    }
    for (const std::string& library : libraries) {
        const std::string apps = library + "\\steamapps\\";
        if (const auto manifest = readLauncherFile(apps + "appmanifest_" + SteamApp + ".acf"))
            if (const auto folder = steamInstallDir(*manifest))
                copies.add(apps + "common\\" + *folder,
                           "Steam library " + library + ", app " + SteamApp);
    }
}

void addGog(Copies& copies) {
    for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
        const Key games(HKEY_LOCAL_MACHINE, L"Software\\GOG.com\\Games", view);
        if (!games)
            continue;
        wchar_t name[256];
        for (DWORD index = 0; index < MaxGogGames; ++index) {
            DWORD length = DWORD(std::size(name));
            if (::RegEnumKeyExW(games.get(), index, name, &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            const Key game(games.get(), std::wstring(name, length), view);
            std::string where = "GOG";
            if (const std::string title = game.text(L"gameName"); !title.empty())
                where += " game " + title;
            const std::string path = game.text(L"path");
            if (!path.empty() && isGameFolder(path)) {
                copies.add(backslashed(path), where);
            } else if (const std::string exe = game.text(L"exe"); !exe.empty()) {
                if (const auto folder = gameFolderOfProgram(exe))
                    copies.add(backslashed(*folder), where);
            }
        }
    }
}

} // namespace

std::vector<GameCopy> launcherGameCopies(const std::string&, const std::string&, const std::string&,
                                         const std::vector<PrefixCandidate>&) {
    Copies copies;
    addSteam(copies);
    addGog(copies);
    return copies.take();
}

} // namespace torvex::platform
