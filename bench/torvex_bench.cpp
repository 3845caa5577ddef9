// Times the file operations against the system's own tools, in the same process and run:
//   torvex_bench copy <source> <folder> <repeats>
//     platform::copyFile(source, folder/a.rif) against cp source folder/b.rif; sync folder/b.rif
//   torvex_bench backups <folder> <repeats>
//     levels::backupFiles(folder) against find folder -maxdepth 1 -iname '*.bak'
//   torvex_bench registry <system.reg> <repeats>
//     platform::readWineRegistryKey(file, the game's key) against grep -F for the key's line
// Each round runs both, and the medians are printed with their ratio (ours / theirs).

#include "levels/LevelSwap.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a command without a shell, its output thrown away; false when it fails.
bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(const char* what, const char* ours, double oursSeconds, const char* theirs,
            double theirsSeconds) {
    std::printf("%-28s %-14s %10.3f ms   %-26s %10.3f ms   ratio %.2f\n", what, ours,
                oursSeconds * 1e3, theirs, theirsSeconds * 1e3, oursSeconds / theirsSeconds);
}

int benchCopy(const std::string& source, const std::string& folder, int repeats) {
    const std::string ours = folder + "/a.rif";
    const std::string theirs = folder + "/b.rif";
    std::vector<double> oursTimes, theirsTimes;
    // Each goes first in every other round, so that neither gains from the other's writeback.
    const auto timeOurs = [&] {
        const auto start = Clock::now();
        if (!torvex::platform::copyFile(source, ours))
            return false;
        oursTimes.push_back(secondsSince(start));
        return true;
    };
    const auto timeTheirs = [&] {
        const auto start = Clock::now();
        if (!run({"cp", source, theirs}) || !run({"sync", theirs}))
            return false;
        theirsTimes.push_back(secondsSince(start));
        return true;
    };
    for (int i = 0; i < repeats; ++i) {
        const bool ok = i % 2 ? timeTheirs() && timeOurs() : timeOurs() && timeTheirs();
        if (!ok) {
            std::fprintf(stderr, "a copy failed\n");
            return 1;
        }
    }
    report(("copy " + source.substr(source.rfind('/') + 1)).c_str(), "copyFile", median(oursTimes),
           "cp + sync", median(theirsTimes));
    return 0;
}

int benchBackups(const std::string& folder, int repeats) {
    std::vector<double> oursTimes, theirsTimes;
    std::size_t found = 0;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        found = torvex::levels::backupFiles(folder).size();
        oursTimes.push_back(secondsSince(start));

        start = Clock::now();
        if (!run({"find", folder, "-maxdepth", "1", "-iname", "*.bak"})) {
            std::fprintf(stderr, "find failed\n");
            return 1;
        }
        theirsTimes.push_back(secondsSince(start));
    }
    report(("backup list (" + std::to_string(found) + " found)").c_str(), "backupFiles",
           median(oursTimes), "find -iname '*.bak'", median(theirsTimes));
    return 0;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int benchRegistry(const std::string& file, int repeats) {
    const char* const key = "Software\\Fox Interactive\\Aliens versus Predator";
    // The key's line as Wine writes it in a win64 prefix, which is what grep looks for.
    const std::string line =
        "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator]";
    const long before = peakKiB();
    std::vector<double> oursTimes, theirsTimes;
    std::size_t values = 0;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        try {
            const auto found = torvex::platform::readWineRegistryKey(file, key);
            if (!found) {
                std::fprintf(stderr, "the key is not in %s\n", file.c_str());
                return 1;
            }
            values = found->size();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        oursTimes.push_back(secondsSince(start));

        start = Clock::now();
        if (!run({"grep", "-F", "-c", line, file})) {
            std::fprintf(stderr, "grep found no key line\n");
            return 1;
        }
        theirsTimes.push_back(secondsSince(start));
    }
    report(("registry " + file.substr(file.rfind('/') + 1) + " (" + std::to_string(values) +
            " values)")
               .c_str(),
           "readKey", median(oursTimes), "grep -F", median(theirsTimes));
    std::printf("%-28s peak memory %ld KiB before the lookups, %ld KiB after\n", "", before,
                peakKiB());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "copy")
        return benchCopy(args[1], args[2], std::atoi(args[3].c_str()));
    if (args.size() == 3 && args[0] == "backups")
        return benchBackups(args[1], std::atoi(args[2].c_str()));
    if (args.size() == 3 && args[0] == "registry")
        return benchRegistry(args[1], std::atoi(args[2].c_str()));
    std::fprintf(stderr, "usage: torvex_bench copy <source> <folder> <repeats>\n"
                         "       torvex_bench backups <folder> <repeats>\n"
                         "       torvex_bench registry <system.reg> <repeats>\n");
    return 2;
}
