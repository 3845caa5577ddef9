// The file and registry operations against the operating system itself: built natively and
// with mingw-w64, the same cases run on Linux and, under Wine, against the Windows code. Run
// through with-wine-prefix.sh, which makes a fresh prefix and adds the registry keys read here.

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include "ReasonOf.h"
#include "platform/Error.h"
#include "platform/FaultInjection.h"
#include "platform/FolderLock.h"
#include "platform/GameCopies.h"
#include "platform/GameFolder.h"
#include "platform/ProgramFiles.h"
#include "platform/SharedText.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/hittest.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/running.h"
#include "platform/shellopen.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace torvex::platform;
using torvex::Error;
using torvex::test::reasonOf;
using Names = std::vector<std::string>;

namespace {

unsigned long processId() {
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

} // namespace

namespace {

// A folder of its own for each case, removed afterwards; names are joined as the program joins
// them, with a backslash.
class Folder {
public:
    Folder() {
        std::random_device random;
        m_path = fs::temp_directory_path() / ("torvex-os-" + std::to_string(random()));
        fs::create_directories(m_path);
    }
    ~Folder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored))
            setWritable(entry.path());
        fs::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string root() const { return m_path.string(); }
    std::string path(const std::string& name) const { return m_path.string() + "\\" + name; }
    fs::path host(const std::string& name) const { return m_path / name; }

    void put(const std::string& name, const std::string& content) const {
        std::ofstream out(host(name), std::ios::binary | std::ios::trunc);
        out << content;
        REQUIRE(out.good());
    }
    std::string content(const std::string& name) const {
        std::ifstream in(host(name), std::ios::binary);
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every entry, hidden ones included, so that a stray temporary file shows.
    Names entries(const std::string& below = {}) const {
        Names names;
        for (const auto& entry : fs::directory_iterator(m_path / below))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void setReadOnly(const fs::path& file) {
#ifdef _WIN32
        REQUIRE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
#else
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
    }
    static bool isReadOnly(const fs::path& file) {
#ifdef _WIN32
        const DWORD attributes = ::GetFileAttributesW(file.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
        return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none;
#endif
    }
    static void setWritable(const fs::path& file) {
#ifdef _WIN32
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
        std::error_code ignored;
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
    }

private:
    fs::path m_path;
};

} // namespace

TEST_CASE("a copy replaces its target wholly and keeps the source's time") {
    Folder folder;
    const std::string level(300000, 'h');
    folder.put("hangar.rif", level);
    folder.put("temple.rif", "TEMPLE");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(folder.host("hangar.rif"), old);

    SUBCASE("over an existing target") {}
    SUBCASE("to a new target") {
        fs::remove(folder.host("temple.rif"));
    }
    REQUIRE_NOTHROW(copyFile(folder.path("hangar.rif"), folder.path("temple.rif")));
    CHECK(folder.content("temple.rif") == level);
    CHECK(fs::last_write_time(folder.host("temple.rif")) ==
          fs::last_write_time(folder.host("hangar.rif")));
    CHECK(folder.entries() == Names{"hangar.rif", "temple.rif"});
}

TEST_CASE("a failed copy leaves everything as it was") {
    Folder folder;
    folder.put("temple.rif", "TEMPLE");
    fs::create_directory(folder.host("folder.rif"));
    std::string from = "gone.rif", to = "temple.rif";
    SUBCASE("absent source") {}
    SUBCASE("source is a folder") {
        from = "folder.rif";
    }
    SUBCASE("target is a folder") {
        from = "temple.rif";
        to = "folder.rif";
    }
    CHECK_FALSE(reasonOf([&] { copyFile(folder.path(from), folder.path(to)); }).empty());
    CHECK(folder.content("temple.rif") == "TEMPLE");
    CHECK(folder.entries() == Names{"folder.rif", "temple.rif"});
}

// Levels installed from a CD are read-only: copying one works and, as the system's copy does,
// a new file takes the read-only mark with it, while a replaced file keeps its own.
TEST_CASE("a read-only source is copied") {
    Folder folder;
    folder.put("hangar.rif", "HANGAR");
    Folder::setReadOnly(folder.host("hangar.rif"));
    folder.put("temple.rif", "TEMPLE");

    REQUIRE_NOTHROW(copyFile(folder.path("hangar.rif"), folder.path("temple.rif")));
    CHECK(folder.content("temple.rif") == "HANGAR");
    CHECK_FALSE(Folder::isReadOnly(folder.host("temple.rif")));

    REQUIRE_NOTHROW(copyFile(folder.path("hangar.rif"), folder.path("temple.bak")));
    CHECK(folder.content("temple.bak") == "HANGAR");
    CHECK(Folder::isReadOnly(folder.host("temple.bak")));
    CHECK(folder.entries() == Names{"hangar.rif", "temple.bak", "temple.rif"});
}

TEST_CASE("a read-only target is neither replaced nor deleted") {
    Folder folder;
    folder.put("hangar.rif", "HANGAR");
    folder.put("temple.rif", "TEMPLE");
    Folder::setReadOnly(folder.host("temple.rif"));
    const std::string target = folder.path("temple.rif");

    CHECK(reasonOf([&] { copyFile(folder.path("hangar.rif"), target); }) ==
          target + " is read-only");
    CHECK_THROWS_AS(deleteFile(target), Error);
    CHECK_THROWS_AS(writeFile(target, "new"), Error);
    CHECK(folder.content("temple.rif") == "TEMPLE");
    CHECK(folder.entries() == Names{"hangar.rif", "temple.rif"});
}

TEST_CASE("writeFile replaces the whole file") {
    Folder folder;
    const std::string path = folder.path("Morvaneutil.cfg");
    writeFile(path, "C:\\Games\\AvP\\\r\nsecond\r\n");
    writeFile(path, std::string("C:\\\0x\r\n", 7));
    CHECK(folder.content("Morvaneutil.cfg") == std::string("C:\\\0x\r\n", 7));
    CHECK(readFile(path) == std::string("C:\\\0x\r\n", 7));
    CHECK(readFirstLine(path, MaxWindowsPath) ==
          std::optional<std::string>(std::string("C:\\\0x", 5)));
    CHECK(folder.entries() == Names{"Morvaneutil.cfg"});
    CHECK_THROWS_AS(writeFile(folder.path("gone\\x.cfg"), "x"), Error);
}

TEST_CASE("reads refuse a folder by name and bound the first line") {
    Folder folder;
    fs::create_directory(folder.host("Morvaneutil.cfg"));
    const std::string path = folder.path("Morvaneutil.cfg");
    try {
        readFirstLine(path, MaxWindowsPath);
        FAIL("read a folder");
    } catch (const Error& error) {
        const std::string text = error.what();
        CHECK(text.find(path) != std::string::npos);
        CHECK(text.find("folder") != std::string::npos);
    }
    CHECK_THROWS_AS(readFile(path), Error);
    CHECK(readFirstLine(folder.path("absent.cfg"), MaxWindowsPath) == std::nullopt);
    // An empty name names nothing, whatever error the thread saw before.
#ifdef _WIN32
    ::SetLastError(ERROR_ACCESS_DENIED);
#else
    errno = EACCES;
#endif
    CHECK(readFirstLine("", MaxWindowsPath) == std::nullopt);
    folder.put("long.cfg", std::string(MaxWindowsPath + 1, 'x'));
    CHECK_THROWS_AS(readFirstLine(folder.path("long.cfg"), MaxWindowsPath), Error);
}

TEST_CASE("listing by mask finds plain visible files without regard to case") {
    Folder folder;
    for (const char* name : {"C.bak", "a.bak", "b.BAK", "a.bakup", "temple.bak.bak", "x.rif"})
        folder.put(name, "x");
    folder.put(".hidden.bak", "x");
#ifdef _WIN32
    REQUIRE(::SetFileAttributesW(folder.host(".hidden.bak").c_str(), FILE_ATTRIBUTE_HIDDEN));
#endif
    fs::create_directory(folder.host("dir.bak"));
    const std::string path = folder.path("");
    const std::string dir = path.substr(0, path.size() - 1);
    CHECK(listFiles(dir, "*.bak") == Names{"a.bak", "b.BAK", "C.bak", "temple.bak.bak"});
    CHECK(listFiles(dir, "?.BAK") == Names{"a.bak", "b.BAK", "C.bak"});
    CHECK(listFiles(dir, "x.rif;A.BAK") == Names{"a.bak", "x.rif"});
    CHECK(listDirectories(dir) == Names{"dir.bak"});
    CHECK_THROWS_AS(listFiles(folder.path("gone"), "*.bak"), Error);
}

namespace {

std::string utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

} // namespace

// A game folder named outside the system's code page ("C:\Игры\AvP" where the code page is
// 1252): the program's strings are UTF-8 and must reach the system as these very letters, not
// as '?' (which Windows refuses as a name) nor as the UTF-8 bytes read in the code page (a
// folder of another name).
TEST_CASE("names outside the code page are the same names on disk") {
    Folder folder;
    const fs::path hostGames = folder.host("") / fs::path(u8"Игры");
    const std::string games = folder.path(utf8(u8"Игры"));
    const std::string level = games + "\\" + utf8(u8"уровень.rif");

    REQUIRE_NOTHROW(createDirectory(games));
    CHECK(directoryExists(games));
    CHECK(fs::is_directory(hostGames));
    CHECK(listDirectories(folder.path("").substr(0, folder.path("").size() - 1)) ==
          Names{utf8(u8"Игры")});

    writeFile(level, "LEVEL\r\n");
    CHECK(fileExists(level));
    {
        std::ifstream in(hostGames / fs::path(u8"уровень.rif"), std::ios::binary);
        CHECK(std::string(std::istreambuf_iterator<char>(in), {}) == "LEVEL\r\n");
    }
    CHECK(readFirstLine(level, MaxWindowsPath) == std::optional<std::string>("LEVEL"));

    REQUIRE_NOTHROW(copyFile(level, games + "\\temple.rif"));
    CHECK(listFiles(games, "*.rif") == Names{"temple.rif", utf8(u8"уровень.rif")});
    CHECK_NOTHROW(deleteFile(level));
    CHECK_FALSE(fs::exists(hostGames / fs::path(u8"уровень.rif")));

    const std::string before = currentDirectory();
    changeDirectory(games);
    const std::string inside = currentDirectory();
    changeDirectory(before);
    CHECK(inside.size() > 8);
    CHECK(inside.substr(inside.size() - 8) == utf8(u8"Игры"));

    // A failure names the folder as the player knows it.
    const std::string absent = games + "\\" + utf8(u8"Нет");
    try {
        changeDirectory(absent);
        FAIL("entered a folder that does not exist");
    } catch (const Error& error) {
        CHECK(std::string(error.what()).find(absent) != std::string::npos);
    }
}

#ifdef _WIN32
// A file the game holds open cannot be replaced: a failed copy, every file kept.
TEST_CASE("a target held open by another handle is not replaced") {
    Folder folder;
    folder.put("hangar.rif", "HANGAR");
    folder.put("temple.rif", "TEMPLE");
    const HANDLE held = ::CreateFileW(folder.host("temple.rif").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    const std::string reason =
        reasonOf([&] { copyFile(folder.path("hangar.rif"), folder.path("temple.rif")); });
    ::CloseHandle(held);
    CHECK_FALSE(reason.empty());
    CHECK(folder.content("temple.rif") == "TEMPLE");
    CHECK(folder.entries() == Names{"hangar.rif", "temple.rif"});
}

// A copy killed part-way leaves its temporary file; one older than any copy takes goes with the
// next write to the folder, a young one may be a running copy's and stays.
TEST_CASE("stale temporary files are removed, young ones kept") {
    Folder folder;
    folder.put("hangar.rif", "HANGAR");
    folder.put("tvx1A2B.tmp", "stale");
    folder.put("tvx3C4D.tmp", "young");
    folder.put("other.tmp", "not ours");
    const HANDLE stale = ::CreateFileW(folder.host("tvx1A2B.tmp").c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(stale != INVALID_HANDLE_VALUE);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    ticks.QuadPart -= 2ULL * 36000000000ULL; // two hours
    const FILETIME old{ticks.LowPart, ticks.HighPart};
    REQUIRE(::SetFileTime(stale, &old, &old, &old));
    ::CloseHandle(stale);

    REQUIRE_NOTHROW(copyFile(folder.path("hangar.rif"), folder.path("temple.rif")));
    CHECK(folder.entries() == Names{"hangar.rif", "other.tmp", "temple.rif", "tvx3C4D.tmp"});
}

// A fault is walked through every step of each operation; whichever step fails, every handle
// it opened is closed again. Listing is left out: Wine closes a folder search's handle itself
// once the search reaches the end, so one never closed shows nothing here.
TEST_CASE("no handle outlives an operation, whichever step fails") {
    // Wine counts no handles (GetProcessHandleCount answers 0), but gives a new handle the
    // lowest free slot: a handle left open moves the next one opened.
    const auto handles = [] {
        const HANDLE probe = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        REQUIRE(probe != nullptr);
        ::CloseHandle(probe);
        return probe;
    };
    for (const std::string operation : {"copy", "backup copy", "write", "read", "first line"}) {
        CAPTURE(operation);
        for (long step = 1;; ++step) {
            CAPTURE(step);
            Folder folder;
            folder.put("hangar.rif", std::string(70000, 'h'));
            folder.put("temple.rif", "C:\\AvP\r\n");
            const std::string target = folder.path("temple.rif");
            const HANDLE before = handles();
            bool fired = false;
            {
                const ScopedFault fault(step, EIO);
                try {
                    if (operation == "copy")
                        copyFile(folder.path("hangar.rif"), target);
                    else if (operation == "backup copy")
                        createCopy(folder.path("hangar.rif"), folder.path("temple.bak"));
                    else if (operation == "write")
                        writeFile(target, "D:\\AvP");
                    else if (operation == "read")
                        readFile(folder.path("hangar.rif"));
                    else
                        readFirstLine(target, 300);
                } catch (const Error&) {
                }
                fired = FaultInjection::fired();
            }
            CHECK(handles() == before);
            if (!fired)
                break;
            REQUIRE(step < 100);
        }
    }
}
#endif

TEST_CASE("a folder that cannot be made says why") {
    Folder folder;
    folder.put("taken", "a file");
    CHECK_FALSE(reasonOf([&] { createDirectory(folder.path("taken")); }).empty());
    CHECK_FALSE(reasonOf([&] { createDirectory(folder.path("missing\\below")); }).empty());
    CHECK_NOTHROW(createDirectory(folder.path("made")));
}

TEST_CASE("a backup copy never replaces what stands under its name") {
    Folder folder;
    folder.put("temple.rif", "GAME");
    folder.put("temple.bak", "FIRST BACKUP");
    CHECK(reasonOf([&] {
              createCopy(folder.path("temple.rif"), folder.path("temple.bak"));
          }).find("already exists") != std::string::npos);
    CHECK(folder.content("temple.bak") == "FIRST BACKUP");
    CHECK_NOTHROW(createCopy(folder.path("temple.rif"), folder.path("fall.bak")));
    CHECK(folder.content("fall.bak") == "GAME");
    CHECK(folder.entries() == Names{"fall.bak", "temple.bak", "temple.rif"});
    CHECK(sameFile(folder.path("temple.rif"), folder.path("temple.rif")));
    CHECK_FALSE(sameFile(folder.path("temple.rif"), folder.path("fall.bak")));
    CHECK_FALSE(sameFile(folder.path("temple.rif"), folder.path("gone")));
}

// The restore's one step: the backup takes the level's place, and the name keeps what the
// replaced file was allowed.
TEST_CASE("a move onto a file puts it there in one step, or changes nothing") {
    Folder folder;
    folder.put("temple.rif", "LEVEL");
    folder.put("temple.bak", "GAME");
    SUBCASE("moved") {
        REQUIRE_NOTHROW(moveOver(folder.path("temple.bak"), folder.path("temple.rif")));
        CHECK(folder.content("temple.rif") == "GAME");
        CHECK(folder.entries() == Names{"temple.rif"});
    }
    SUBCASE("a read-only target is kept") {
        Folder::setReadOnly(folder.host("temple.rif"));
        CHECK(reasonOf([&] {
                  moveOver(folder.path("temple.bak"), folder.path("temple.rif"));
              }).find("read-only") != std::string::npos);
        CHECK(folder.content("temple.rif") == "LEVEL");
        CHECK(folder.content("temple.bak") == "GAME");
    }
    SUBCASE("a source that is gone") {
        CHECK_FALSE(reasonOf([&] {
                        moveOver(folder.path("fall.bak"), folder.path("temple.rif"));
                    }).empty());
        CHECK(folder.entries() == Names{"temple.bak", "temple.rif"});
    }
    SUBCASE("a folder as source") {
        fs::create_directories(folder.host("x.bak"));
        CHECK_THROWS_AS(moveOver(folder.path("x.bak"), folder.path("temple.rif")), Error);
        CHECK(folder.content("temple.rif") == "LEVEL");
    }
}

TEST_CASE("what stands under a name") {
    Folder folder;
    folder.put("empty.bak", "");
    folder.put("temple.bak", "GAME");
    folder.put("locked.bak", "GAME");
    Folder::setReadOnly(folder.host("locked.bak"));
    fs::create_directories(folder.host("x.bak"));
    CHECK(entryAt(folder.path("gone.bak")).kind == EntryKind::Nothing);
    CHECK(entryAt("").kind == EntryKind::Nothing);
    CHECK(entryAt(folder.path("x.bak")).kind == EntryKind::Folder);
    const Entry empty = entryAt(folder.path("empty.bak"));
    CHECK(empty.kind == EntryKind::File);
    CHECK(empty.size == 0);
    const Entry backup = entryAt(folder.path("temple.bak"));
    CHECK(backup.kind == EntryKind::File);
    CHECK(backup.size == 4);
    CHECK_FALSE(backup.readOnly);
    CHECK(entryAt(folder.path("locked.bak")).readOnly);
#ifndef _WIN32
    // Windows lets only privileged users make links; the level tests cover them on Linux.
    fs::create_symlink("temple.bak", folder.host("link.bak"));
    CHECK(entryAt(folder.path("link.bak")).kind == EntryKind::Link);
#endif
}

// Another Torvex, not sharing our lock, moves the held backup onto the slot, and our copy then
// replaces the slot: the held file is all that is left of the game's level, and is named again.
TEST_CASE("a held file outlives what happens to its name") {
    Folder folder;
    folder.put("temple.rif", "LEVEL");
    folder.put("temple.bak", "GAME");
    folder.put("vaults.rif", "VAULTS");
    {
        FileHold hold(folder.path("temple.bak"));
        REQUIRE(hold.held());
        CHECK(hold.isAt(folder.path("temple.bak")));
        CHECK_FALSE(hold.isAt(folder.path("temple.rif")));
        REQUIRE_NOTHROW(moveOver(folder.path("temple.bak"), folder.path("temple.rif")));
        CHECK(hold.isAt(folder.path("temple.rif")));
        REQUIRE_NOTHROW(copyFile(folder.path("vaults.rif"), folder.path("temple.rif")));
        CHECK_FALSE(hold.isAt(folder.path("temple.rif")));
        CHECK_FALSE(hold.isAt(folder.path("temple.bak")));
        folder.put("fall.bak", "THEIRS");
        CHECK_FALSE(hold.nameAgain(folder.path("fall.bak"))); // never over anything
        CHECK(folder.content("fall.bak") == "THEIRS");
        CHECK(hold.nameAgain(folder.path("temple.bak")));
        CHECK_FALSE(hold.held());
    }
    CHECK(folder.content("temple.bak") == "GAME");
    CHECK(folder.content("temple.rif") == "VAULTS");
    CHECK(folder.entries() == Names{"fall.bak", "temple.bak", "temple.rif", "vaults.rif"});
    {
        const FileHold hold(folder.path("temple.bak"));
        CHECK(hold.held());
        CHECK(folder.entries().size() == 5);
    }
    // The hold's own name goes with it.
    CHECK(folder.entries() == Names{"fall.bak", "temple.bak", "temple.rif", "vaults.rif"});
    CHECK_FALSE(FileHold(folder.path("gone.bak")).held());
}

TEST_CASE("a relative folder is taken from the current folder, which nothing changes") {
    Folder folder;
    fs::create_directories(folder.host("AvP_Rifs"));
    const fs::path before = fs::current_path();
    fs::current_path(folder.root());
    const std::string absolute = absolutePath("AvP_Rifs");
    fs::current_path(before);
    CHECK(fs::equivalent(fs::path(hostPath(absolute)), folder.host("AvP_Rifs")));
    CHECK(absolutePath(folder.path("AvP_Rifs")) == folder.path("AvP_Rifs"));
    CHECK(absolutePath("") == "");
    CHECK_NOTHROW(requireFolder(folder.path("AvP_Rifs")));
    folder.put("file", "x");
    CHECK_THROWS_AS(requireFolder(folder.path("file")), Error);
    CHECK_THROWS_AS(requireFolder(folder.path("gone")), Error);
    CHECK_THROWS_AS(requireFolder(""), Error);
    CHECK(fs::current_path() == before);
}

// Another thread stands in for another Torvex: the lock is the process's on Linux and the
// thread's on Windows, and either way a second holder is told the folder is busy.
TEST_CASE("a folder's lock has one holder at a time and goes with it") {
    Folder folder;
    const auto stateElsewhere = [&](const std::string& path) {
        FolderLock::State state = FolderLock::State::Unavailable;
        std::thread([&] {
            const FolderLock other(path);
            state = other.state();
        }).join();
        return state;
    };
    {
        const FolderLock lock(folder.root());
        REQUIRE(lock.state() == FolderLock::State::Held);
        CHECK(stateElsewhere(folder.root()) == FolderLock::State::Busy);
#ifdef _WIN32
        // Any spelling of the folder meets the same lock.
        std::string upper = folder.root();
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        CHECK(stateElsewhere(upper) == FolderLock::State::Busy);
#endif
    }
    CHECK(stateElsewhere(folder.root()) == FolderLock::State::Held);
    const FolderLock missing(folder.path("gone"));
    CHECK(missing.state() == FolderLock::State::Unavailable);
    CHECK_FALSE(missing.reason().empty());
    // Nothing is left in the game's folder.
    CHECK(folder.entries().empty());
}

TEST_CASE("a move to a free name never replaces what stands there") {
    Folder folder;
    folder.put("mine", "MINE");
    folder.put("theirs", "THEIRS");
    fs::create_directories(folder.host("empty"));
    CHECK(nameTaken(folder.path("theirs")));
    CHECK(nameTaken(folder.path("empty")));
    CHECK_FALSE(nameTaken(folder.path("nothing")));
    CHECK_FALSE(moveToFreeName(folder.path("mine"), folder.path("theirs")));
    CHECK(folder.content("theirs") == "THEIRS");
    // A folder is not moved over another, not even over an empty one.
    PrivateFolder privateFolder(folder.root(), "hive");
    privateFolder.unmark();
    const std::string made = privateFolder.path();
    CHECK_FALSE(moveToFreeName(made, folder.path("empty")));
    CHECK_FALSE(moveToFreeName(made, folder.path("theirs")));
    CHECK(moveToFreeName(made, folder.path("hive")));
    CHECK(moveToFreeName(folder.path("mine"), folder.path("hive\\mine")));
    CHECK(folder.content("hive/mine") == "MINE");
    CHECK(folder.entries() == Names{"empty", "hive", "theirs"});
    CHECK_THROWS_AS(moveToFreeName(folder.path("gone"), folder.path("other")), Error);
}

// A start cut short leaves its private folder; the next start removes it, but not the folder
// of a start that still runs, nor one that only looks like a private folder.
TEST_CASE("private folders are the process's own, and stale ones go") {
    Folder folder;
    std::optional<PrivateFolder> first(std::in_place, folder.root(), "hive");
    PrivateFolder second(folder.root(), "hive");
    const std::string firstName = fs::path(first->path()).filename().string();
    const std::string secondName = fs::path(second.path()).filename().string();
    CHECK(firstName != secondName);
    CHECK(folder.entries(firstName) == Names{PrivateFolderMark});
    folder.put(secondName + "/bg.bmp", "half");
    // Marked and held by no one, though named after a process that runs: this one.
    const std::string left = ".hive.private-" + std::to_string(processId()) + "-AbCdEf";
    fs::create_directories(folder.host(left));
    folder.put(left + "/" + PrivateFolderMark, "");
    folder.put(left + "/bg.bmp", "left");
    // The player's own folders, which carry no mark.
    fs::create_directories(folder.host(".myskins.private-2019-backup"));
    folder.put(".myskins.private-2019-backup/bg.bmp", "mine");
    fs::create_directories(folder.host(".hive.private-99999999-AbCdEf"));
    removeStalePrivateFolders(folder.root());
    Names kept{firstName, secondName, ".hive.private-99999999-AbCdEf",
               ".myskins.private-2019-backup"};
    std::sort(kept.begin(), kept.end());
    CHECK(folder.entries() == kept);
    CHECK(folder.content(".myskins.private-2019-backup/bg.bmp") == "mine");

    // A holder that goes leaves its folder marked, for the next start to remove; one that
    // takes its mark away leaves an ordinary folder.
    first.reset();
    PrivateFolder third(folder.root(), "thermal");
    third.unmark();
    removeStalePrivateFolders(folder.root());
    kept.erase(std::find(kept.begin(), kept.end(), firstName));
    kept.push_back(fs::path(third.path()).filename().string());
    std::sort(kept.begin(), kept.end());
    CHECK(folder.entries() == kept);
    second.remove();
    const Names after = folder.entries();
    CHECK(std::find(after.begin(), after.end(), secondName) == after.end());
}

// Seeding goes through no link to a folder: it must see one for what it is.
TEST_CASE("a link under a name is seen as one") {
    Folder folder;
    fs::create_directories(folder.host("theirs"));
#ifdef _WIN32
    // libstdc++ of mingw-w64 makes no links; the system call does.
    const bool made =
        ::CreateSymbolicLinkW(folder.host("hive").c_str(), folder.host("theirs").c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY |
                                  SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    REQUIRE_MESSAGE(made, "cannot make a link to a folder: error " << ::GetLastError());
#else
    std::error_code error;
    fs::create_directory_symlink(folder.host("theirs"), folder.host("hive"), error);
    REQUIRE_MESSAGE(!error, "cannot make a link to a folder: " << error.message());
#endif
#ifdef _WIN32
    if (::GetFileAttributesW(folder.host("hive").c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Wine 8 makes the link, then finds nothing under its name (Windows shows a folder
        // that is a reparse point): what a link is there cannot be seen under Wine.
        MESSAGE("Wine shows no link it made (error " << ::GetLastError()
                                                     << "); isLink is checked on Linux");
        return;
    }
#endif
    CHECK(isLink(folder.path("hive")));
    CHECK(directoryExists(folder.path("hive")));
    CHECK_FALSE(isLink(folder.path("theirs")));
    CHECK_FALSE(isLink(folder.path("nothing")));
    CHECK_FALSE(isLink(""));
}

// with-wine-prefix.sh adds these with `wine reg add`, a different value in each view:
// the game is a 32-bit program, and its key is read in the 32-bit view.
TEST_CASE("the registry is read in the 32-bit view") {
    if (std::getenv("TORVEX_TEST_REGISTRY") == nullptr)
        FAIL("run through tests/platform/os/with-wine-prefix.sh, which adds the keys read here");
    const auto key = openMachineKey("Software\\Torvex Test");
    REQUIRE(key);
    const Names names = key->valueNames();
    REQUIRE(names.size() == 2);
    CHECK(names[0] == "");
    CHECK(names[1] == "View");
    const auto view = key->value("View");
    REQUIRE(view);
    CHECK(registryText(*view) == std::optional<std::string>("32-bit"));
    const auto path = key->value("");
    REQUIRE(path);
    CHECK(registryText(*path) == std::optional<std::string>("C:\\Games\\AvP"));
    // What the search reads: the value enumerated first, the default one.
    const auto first = key->firstValue();
    REQUIRE(first);
    CHECK(registryText(*first) == std::optional<std::string>("C:\\Games\\AvP"));
    CHECK_FALSE(openMachineKey("Software\\Torvex Test\\Absent"));
}

#ifdef _WIN32
namespace {

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Steam's and GOG's copies where with-wine-prefix.sh's keys say they are.
void makeCopies() {
    writeText("C:\\torvex steam\\steamapps\\libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"c:\\\\torvex steam\"\n\t}\n"
              "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\torvex library\"\n\t}\n}\n");
    writeText("C:\\torvex library\\steamapps\\appmanifest_3730.acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"3730\"\n\t\"installdir\"\t\t\"AvP\"\n}\n");
    writeText("C:\\torvex library\\steamapps\\common\\AvP\\bin\\AvP_Classic.exe", "MZ");
    fs::create_directories("C:\\torvex library\\steamapps\\common\\AvP\\avp_rifs");
    writeText("C:\\GOG Games\\AvP Classic\\AvP_Classic.exe", "MZ");
    fs::create_directories("C:\\GOG Games\\AvP Classic\\avp_rifs");
}

void removeCopies() {
    std::error_code ignored;
    for (const char* folder : {"C:\\torvex steam", "C:\\torvex library", "C:\\GOG Games"})
        fs::remove_all(folder, ignored);
}

} // namespace

// Steam's folder from HKCU (forward slashes, lower case), its libraries from
// libraryfolders.vdf and the game from appmanifest_3730.acf; GOG's games from
// HKLM\Software\GOG.com\Games in the 32-bit view. A record whose folder holds no game names
// nothing.
TEST_CASE("Steam's and GOG's copies are found from their own records") {
    if (std::getenv("TORVEX_TEST_REGISTRY") == nullptr)
        FAIL("run through tests/platform/os/with-wine-prefix.sh, which adds the keys read here");
    removeCopies();
    CHECK(launcherGameCopies({}, {}, {}, {}).empty());

    makeCopies();
    const std::vector<GameCopy> copies = launcherGameCopies({}, {}, {}, {});
    REQUIRE(copies.size() == 2);
    CHECK(copies[0].folder == "C:\\torvex library\\steamapps\\common\\AvP");
    CHECK(copies[0].where == "Steam library C:\\torvex library, app 3730");
    CHECK(copies[0].prefix.empty());
    CHECK(copies[1].folder == "C:\\GOG Games\\AvP Classic");
    CHECK(copies[1].where == "GOG game Aliens versus Predator Classic 2000");
    CHECK(levelDirOf(copies[1].folder + "\\") == "C:\\GOG Games\\AvP Classic\\avp_rifs");

    // The program in Steam's bin folder stands for the folder above it.
    CHECK(gameFolderOfProgram("C:\\torvex library\\steamapps\\common\\AvP\\bin\\AvP_Classic.exe") ==
          std::optional<std::string>("C:\\torvex library\\steamapps\\common\\AvP\\"));
    removeCopies();
}

// A portable folder keeps everything beside the executable; from a folder this user cannot
// write (here one that cannot be written because it is not there) or one an installer manages,
// the files the program writes move to the user's own data folder while the shipped ones stay.
TEST_CASE("the program's writable files stay beside it only where it may write") {
    Folder folder;
    const std::string beside = folder.path("");
    CHECK(programFilesFor(beside, "C:\\Users\\ann\\AppData\\Local", {}).writable == beside);
    CHECK(folder.entries().empty());
    const ProgramFiles locked = programFilesFor(folder.path("gone"), "C:\\Users\\ann\\Local", {});
    CHECK(locked.shipped == folder.path("gone\\"));
    CHECK(locked.writable == "C:\\Users\\ann\\Local\\Torvex\\");
    CHECK(locked.installed);
    CHECK_FALSE(programFilesFor(folder.path("gone"), "", {}).installed);
    // A folder the installer manages leaves the player's files to the user's data folder,
    // which outlives the program's folder.
    folder.put("Uninstall.exe", "");
    const ProgramFiles managed = programFilesFor(beside, "C:\\Users\\ann\\Local", {});
    CHECK(managed.shipped == beside);
    CHECK(managed.writable == "C:\\Users\\ann\\Local\\Torvex\\");
    CHECK(managed.installed);
    const std::string settings = userSettingsFolder();
    CHECK(settings.size() > 8);
    CHECK(settings.substr(settings.size() - 8) == "\\Torvex\\");
}
#endif

#ifdef _WIN32
// The shared configuration file is other programs' too, and they write it in the code page: a
// name they wrote is read as that name, and one we write is read back by them, where the code
// page can hold it at all. with-wine-prefix.sh runs Wine with code page 1252 (Western).
TEST_CASE("the shared file's text is the code page's where it can be") {
    REQUIRE(::GetACP() == 1252);
    const std::string western = utf8(u8"C:\\Spiele\\Außerirdische\\AvP\\");
    const std::string inCodePage = std::string("C:\\Spiele\\Au") + '\xDF' + "erirdische\\AvP\\";
    const std::string cyrillic = utf8(u8"C:\\Игры\\AvP\\");
    CHECK(toSharedText(western) == inCodePage);
    CHECK(fromSharedText(inCodePage) == western);
    // No code page name for it: UTF-8, which reads back unchanged.
    CHECK(toSharedText(cyrillic) == cyrillic);
    CHECK(fromSharedText(cyrillic) == cyrillic);
    CHECK(fromSharedText(toSharedText(western)) == western);
    CHECK(toSharedText("C:\\Games\\AvP\\") == "C:\\Games\\AvP\\");
}
#endif

#ifdef _WIN32
// A key that only the 64-bit view holds (an installer that ran as a 64-bit program, a key a
// player added with a 64-bit regedit) is read there; its text, outside the code page, comes
// back in UTF-8. The Linux reader reads the prefix's 32-bit view only.
TEST_CASE("a key missing from the 32-bit view is read in the 64-bit view") {
    if (std::getenv("TORVEX_TEST_REGISTRY") == nullptr)
        FAIL("run through tests/platform/os/with-wine-prefix.sh, which adds the keys read here");
    const auto key = openMachineKey("Software\\Torvex Test 64");
    REQUIRE(key);
    REQUIRE(key->valueNames() == Names{""});
    const auto path = key->value("");
    REQUIRE(path);
    CHECK(registryText(*path) == std::optional<std::string>(utf8(u8"D:\\Игры\\AvP")));
}
#endif

#ifdef _WIN32
namespace {

// A window whose left 50 pixels are background: its procedure asks the hit-test answer first,
// as the main window's native event handler does.
LRESULT CALLBACK backgroundLeftProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    std::intptr_t answer = 0;
    if (answerBackgroundHitTest(&msg, &answer, [](int x, int) { return x < 50; }))
        return static_cast<LRESULT>(answer);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT hitTestAt(HWND window, int x, int y) {
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

} // namespace

TEST_CASE("the background answers the hit test as the title bar, nothing else does") {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = backgroundLeftProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TorvexHitTest";
    REQUIRE(RegisterClassW(&windowClass) != 0);
    const HWND window = CreateWindowExW(0, L"TorvexHitTest", L"hit test", WS_POPUP, 100, 100, 200,
                                        100, nullptr, nullptr, windowClass.hInstance, nullptr);
    REQUIRE(window != nullptr);
    CHECK(hitTestAt(window, 110, 150) == HTCAPTION);
    CHECK(hitTestAt(window, 149, 101) == HTCAPTION);
    CHECK(hitTestAt(window, 150, 150) == HTCLIENT);
    CHECK(hitTestAt(window, 299, 199) == HTCLIENT);
    CHECK(hitTestAt(window, 50, 150) == HTNOWHERE);
    // Other messages are left to the window's own procedure.
    MSG paint{window, WM_PAINT, 0, 0, 0, {}};
    std::intptr_t answer = 0;
    CHECK_FALSE(answerBackgroundHitTest(&paint, &answer, [](int, int) { return true; }));
    DestroyWindow(window);
    UnregisterClassW(L"TorvexHitTest", windowClass.hInstance);
}
#endif

#ifdef _WIN32
// The help file opens through HTML Help, which answers for the file itself: the shell answered
// only for hh.exe having started, whatever became of the file.
TEST_CASE("a help file that is missing or not a help file is not opened") {
    Folder folder;
    folder.put("torvex.chm", "not a help file");
    CHECK(openHelpFile(folder.path("missing.chm")) == 2);
    CHECK_FALSE(shellOpened(openHelpFile(folder.path("torvex.chm"))));
}

TEST_CASE("a running Torvex holds the mutex the installer looks for") {
    markRunning();
    const std::wstring name(RunningMarkName, RunningMarkName + std::strlen(RunningMarkName));
    const HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    CHECK(mark != nullptr);
    if (mark != nullptr)
        CloseHandle(mark);
}
#endif
