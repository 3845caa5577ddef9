// Opens files and addresses with the desktop's opener, xdg-open, started directly (no shell).
#include "platform/shellopen.h"

#include "platform/paths.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <utility>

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

int openerResult(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Opened;
    if (WIFEXITED(status) && WEXITSTATUS(status) == OpenerFileMissing)
        return FileNotFound;
    return NoAssociation;
}

// The opener is waited for on a thread of its own: the window must not freeze while the
// desktop starts a viewer, and an opener without a desktop runs the viewer in the foreground.
void awaitOpener(pid_t pid, LaterResult later) {
    try {
        std::thread([pid, later = std::move(later)] {
            int status = 0;
            pid_t done = 0;
            while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            if (done == pid && later)
                later(openerResult(status));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the opener runs all the same; its answer is lost.
    }
}

} // namespace

int shellOpen(const std::string& target, WindowHandle, LaterResult later) {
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
    awaitOpener(pid, std::move(later));
    return Opened;
}

int openHelpFile(const std::string& path, WindowHandle owner, LaterResult later) {
    return shellOpen(path, owner, std::move(later));
}

std::string missingHelpViewer() {
    return "The help file is there, but no program opened it: a viewer for CHM help files is "
           "missing. Install one, for example xchm.";
}

} // namespace torvex::platform
