// Times the file operations against floors that do the same work, in the same process:
//   torvex_bench copy <source> <folder> <rounds>
//     platform::copyFile(source, folder/a.rif) against the same protocol written plainly
//     (temporary file in the folder, kernel copy, fsync, rename, fsync of the folder) into
//     folder/b.rif, and against an in-place copy + fsync into folder/c.rif (no temporary file,
//     no rename: cheaper, and not safe, so a weaker reference). The same protocol runs a
//     second time into folder/d.rif, against itself: the run's noise, for reading the others.
//   torvex_bench backups <folder> <rounds>
//     levels::backupFiles(folder) against readdir + an ASCII case-insensitive ".bak" suffix
//     test + a case-insensitive sort.
//   torvex_bench registry <system.reg> <rounds>
//     platform::readWineRegistryKey(file, the game's key, its first value only) against
//     grep -F -c for the key's lines (a process of its own, as grep is), with this process's
//     peak memory before and after. Both read the whole file: a key may be written twice.
//   torvex_bench find-prefix <torvex> <prefix> <rounds>
//     the whole program, torvex --find-prefix --prefix <prefix> (which reads the game's key in
//     <prefix>/system.reg), against grep -F for the key's line in that file.
// The order of the sides rotates from round to round, so that none always gains from the
// others' writeback or cache. Each line gives the medians and the min / median / max of the
// per-round ratio (ours / reference).

#include "levels/LevelSwap.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Side {
    const char* name;
    std::function<bool()> run;
    std::vector<double> seconds;
};

// Runs every side once a round, starting with a different side each round, each after the
// untimed settle step. False when a side fails.
bool runRounds(std::vector<Side>& sides, int rounds, const std::function<void()>& settle = {}) {
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            Side& side = sides[(k + std::size_t(round)) % sides.size()];
            if (settle)
                settle();
            const auto start = Clock::now();
            if (!side.run()) {
                std::fprintf(stderr, "%s failed: %s\n", side.name, std::strerror(errno));
                return false;
            }
            side.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    return true;
}

// One table row per reference: figure, ours, reference, ratio min / median / max.
void report(const std::string& figure, const Side& ours, const Side& reference) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.seconds.size(); ++i)
        ratios.push_back(ours.seconds[i] / reference.seconds[i]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-26s | %-16s %9.2f ms  | %-16s %9.2f ms  | %5.2f %5.2f %5.2f\n", figure.c_str(),
                ours.name, median(ours.seconds) * 1e3, reference.name,
                median(reference.seconds) * 1e3, *low, median(ratios), *high);
}

bool fsyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool kernelCopy(int in, int out) {
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
    }
}

// The durable replace, written plainly against the system calls.
bool protocolCopy(const std::string& source, const std::string& folder, const std::string& to) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string temp = folder + "/.b.rif.XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    bool ok = out >= 0 && ::fchmod(out, 0644) == 0 && kernelCopy(in, out) && ::fsync(out) == 0;
    ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok && fsyncFolder(folder);
}

// What cp does, plus the flush: the target is truncated and rewritten where it stands.
bool inPlaceCopy(const std::string& source, const std::string& to) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644);
    const bool ok = out >= 0 && kernelCopy(in, out) && ::fsync(out) == 0;
    ::close(in);
    return (out < 0 || ::close(out) == 0) && ok;
}

int benchCopy(const std::string& source, const std::string& folder, int rounds) {
    std::vector<Side> sides = {
        {"copyFile",
         [&] {
             try {
                 torvex::platform::copyFile(source, folder + "/a.rif");
                 return true;
             } catch (const torvex::Error& error) {
                 std::fprintf(stderr, "%s\n", error.what());
                 return false;
             }
         },
         {}},
        {"same protocol", [&] { return protocolCopy(source, folder, folder + "/b.rif"); }, {}},
        {"in place + fsync", [&] { return inPlaceCopy(source, folder + "/c.rif"); }, {}},
        {"same protocol, 2", [&] { return protocolCopy(source, folder, folder + "/d.rif"); }, {}},
    };
    // Each copy starts on a quiet disk: the blocks the last copy freed and the folder's journal
    // are written out first, not during the next copy.
    if (!runRounds(sides, rounds, [] { ::sync(); }))
        return 1;
    const std::string figure = "copy " + source.substr(source.rfind('/') + 1);
    report(figure, sides[0], sides[1]);
    report(figure, sides[0], sides[2]);
    report(figure, sides[3], sides[1]);
    return 0;
}

bool hasBakSuffix(const char* name) {
    const std::size_t length = std::strlen(name);
    return length >= 4 && ::strcasecmp(name + length - 4, ".bak") == 0;
}

std::size_t listFloor(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' && entry->d_type == DT_REG && hasBakSuffix(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names.size();
}

int benchBackups(const std::string& folder, int rounds) {
    std::size_t ours = 0;
    std::size_t floor = 0;
    std::vector<Side> sides = {
        {"backupFiles",
         [&] {
             ours = torvex::levels::backupFiles(folder).size();
             return true;
         },
         {}},
        {"readdir floor",
         [&] {
             floor = listFloor(folder);
             return floor > 0;
         },
         {}},
    };
    if (!runRounds(sides, rounds))
        return 1;
    if (ours != floor) {
        std::fprintf(stderr, "backupFiles found %zu, the floor %zu\n", ours, floor);
        return 1;
    }
    report("backup list (" + std::to_string(ours) + " found)", sides[0], sides[1]);
    return 0;
}

// Runs a command without a shell, its output thrown away; false when it fails. With `peak`,
// the command's own peak resident memory in KiB.
bool run(std::vector<std::string> args, long* peak = nullptr) {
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
    rusage usage{};
    const bool ended = wait4(pid, &status, 0, &usage) == pid;
    if (peak)
        *peak = usage.ru_maxrss;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int benchRegistry(const std::string& file, int rounds) {
    const char* const key = "Software\\Fox Interactive\\Aliens versus Predator";
    // The key's line as Wine writes it in a win64 prefix, which is what grep looks for.
    const std::string line =
        "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator]";
    const long before = peakKiB();
    std::size_t values = 0;
    std::vector<Side> sides = {
        {"readKey",
         [&] {
             try {
                 // As the program reads it: the first value alone.
                 const auto found = torvex::platform::readWineRegistryKey(
                     file, key, torvex::platform::WineRegistryKeyScan::Keep::First);
                 values = found ? found->size() : 0;
                 return found.has_value();
             } catch (const std::exception& error) {
                 std::fprintf(stderr, "%s\n", error.what());
                 return false;
             }
         },
         {}},
        {"grep -F",
         [&] {
             return run({"grep", "-F", "-c", line, file});
         },
         {}},
    };
    if (!runRounds(sides, rounds))
        return 1;
    report("registry, " + std::to_string(values) + " values", sides[0], sides[1]);
    std::printf("%-26s | peak memory %ld KiB before the lookups, %ld KiB after\n", "", before,
                peakKiB());
    return 0;
}

int benchFindPrefix(const std::string& torvex, const std::string& prefix, int rounds) {
    const std::string line =
        "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator]";
    std::vector<Side> sides = {
        {"torvex",
         [&] {
             return run({torvex, "--find-prefix", "--prefix", prefix});
         },
         {}},
        {"grep -F",
         [&] {
             return run({"grep", "-F", "-c", line, prefix + "/system.reg"});
         },
         {}},
    };
    if (!runRounds(sides, rounds))
        return 1;
    report("--find-prefix", sides[0], sides[1]);
    long peak = 0;
    run({torvex, "--find-prefix", "--prefix", prefix}, &peak);
    std::printf("%-26s | peak memory of torvex --find-prefix %ld KiB\n", "", peak);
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
    if (args.size() == 4 && args[0] == "find-prefix")
        return benchFindPrefix(args[1], args[2], std::atoi(args[3].c_str()));
    std::fprintf(stderr, "usage: torvex_bench copy <source> <folder> <rounds>\n"
                         "       torvex_bench backups <folder> <rounds>\n"
                         "       torvex_bench registry <system.reg> <rounds>\n"
                         "       torvex_bench find-prefix <torvex> <prefix> <rounds>\n");
    return 2;
}
