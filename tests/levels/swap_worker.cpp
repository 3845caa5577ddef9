// One Torvex's copy or restore, run as a process of its own, for the tests in which two of them
// work in one level folder at once. Every box is answered OK after a random pause, as a player
// would, and its text is printed.
//   swap_worker LEVELDIR SEED [nolock] [after=FILE] copy MODE "LEVEL NAME"
//   swap_worker LEVELDIR SEED [nolock] [after=FILE] restore BACKUP
// With nolock its folder lock is never taken, as between a Linux Torvex and one under Wine.
// With after=FILE it prints "waiting" and starts once FILE exists, so that workers slow to start
// (under Wine) still start together.

#include "core/Globals.h"
#include "core/Messages.h"
#include "levels/LevelSwap.h"
#include "platform/FolderLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

std::mt19937 g_random;

void pause(int maxMilliseconds) {
    std::uniform_int_distribution<int> delay(0, maxMilliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(g_random)));
}

class SlowPlayer : public torvex::MessagePresenter {
public:
    torvex::BoxButton present(const torvex::MessageBox& box) override {
        std::printf("%s\n", box.text.c_str());
        std::fflush(stdout);
        pause(30);
        return torvex::BoxButton::Ok;
    }
};

class Selection : public torvex::levels::SwapView {
public:
    int mode = 0;
    std::optional<std::string> level;
    std::optional<std::string> backup;
    int playMode() const override { return mode; }
    std::optional<std::string> selectedLevel() const override { return level; }
    std::optional<std::string> selectedBackup() const override { return backup; }
    void refreshBackups() override { torvex::levels::backupFiles(torvex::LevelDir); }
    void showCopyReleased() override {}
    void showRestoreReleased() override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    torvex::LevelDir = argv[1];
    g_random.seed(unsigned(std::strtoul(argv[2], nullptr, 10)));
    if (std::string(argv[3]) == "nolock") {
        torvex::platform::FolderLock::pretendUnavailable(true);
        --argc;
        ++argv;
    }
    if (std::string(argv[3]).rfind("after=", 0) == 0) {
        const std::string go = std::string(argv[3]).substr(6);
        std::printf("waiting\n");
        std::fflush(stdout);
        for (;;) {
            if (std::FILE* file = std::fopen(go.c_str(), "rb")) {
                std::fclose(file);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        --argc;
        ++argv;
    }
    if (argc < 5)
        return 2;
    const std::string operation = argv[3];
    SlowPlayer player;
    torvex::setMessagePresenter(&player);
    Selection selection;
    // When it worked, on the wall clock, which a Windows worker under Wine reads as the Linux
    // one does: the test sees from it whether two workers overlapped.
    const auto now = [] {
        return (long long)std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    pause(15);
    const long long started = now();
    try {
        if (operation == "copy" && argc == 6) {
            selection.mode = std::atoi(argv[4]);
            selection.level = argv[5];
            torvex::levels::copyLevel(selection);
        } else if (operation == "restore") {
            selection.backup = argv[4];
            torvex::levels::restoreBackup(selection);
        } else {
            return 2;
        }
    } catch (const std::exception& error) {
        std::printf("exception: %s\n", error.what());
        return 1;
    }
    std::printf("worked %lld %lld\n", started, now());
    torvex::setMessagePresenter(nullptr);
    return 0;
}
