// Opens files and addresses with the desktop's opener, xdg-open, started directly (no shell).
#include "platform/shellopen.h"

#include "platform/paths.h"

#include <cctype>
#include <cerrno>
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

// "mailto:..." and "https://..." are addresses; "C:\..." is a drive letter, not a scheme.
bool isAddress(const std::string& target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

int shellOpen(const std::string& target) {
    std::string argument = target;
    if (!isAddress(target)) {
        argument = hostPath(target);
        struct stat status {};
        if (argument.empty() || ::stat(argument.c_str(), &status) != 0)
            return FileNotFound;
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

    // Nobody waits for the opener; reap it so that it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Opened;
}

} // namespace torvex::platform
