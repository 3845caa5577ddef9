// Opens files and addresses with the desktop's opener, xdg-open, started directly (no shell).
#include "platform/shellopen.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace torvex::platform {

namespace {

// The results the Windows shell gives for the same outcomes.
constexpr int FileNotFound = 2;
constexpr int NoAssociation = 31;
constexpr int Opened = 42;

// xdg-open's exit codes: 0 done, 1 bad arguments, 2 no such file, 3 no program for it,
// 4 the program it chose failed.
constexpr int OpenerFileMissing = 2;

bool exists(const std::string& hostName) {
    struct stat status {};
    return !hostName.empty() && ::stat(hostName.c_str(), &status) == 0;
}

void reapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The opener's answer, or Opened when it is still busy after the wait: without a desktop of
// its own, xdg-open runs the chosen program in the foreground and returns when that ends.
int awaitOpener(pid_t pid) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(OpenerWaitMilliseconds);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return Opened;
            if (WIFEXITED(status) && WEXITSTATUS(status) == OpenerFileMissing)
                return FileNotFound;
            return NoAssociation;
        }
        if (done < 0 && errno != EINTR)
            return Opened; // someone else reaped it; it started, nothing more is known
        if (Clock::now() >= deadline) {
            reapLater(pid);
            return Opened;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

} // namespace

int shellOpen(const std::string& target, WindowHandle) {
    std::string argument;
    const std::string relative = target.find_first_of("/\\") == std::string::npos ? target : "";
    switch (targetKind(target, exists(relative))) {
    case TargetKind::Address:
        argument = target;
        break;
    case TargetKind::WebAddressWithoutScheme:
        argument = "https://" + target;
        break;
    case TargetKind::File:
        argument = hostPath(target);
        if (!exists(argument))
            return FileNotFound;
        break;
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, so that the opened program outlives us and our terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0)
        return NoAssociation;
    return awaitOpener(pid);
}

std::string missingHelpViewer() {
    return "The help file is there, but no program opened it: a viewer for CHM help files is "
           "missing. Install one, for example xchm.";
}

} // namespace torvex::platform
