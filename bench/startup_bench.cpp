// Times programs from process start to their windows being mapped on an X server, and reads
// their CPU time and peak memory, side by side with a reference program:
//   startup_bench start <rounds> <reference> <program> [<program's arguments>...]
//     process start to the first window mapped, and to the first drawing into a window (what
//     the user sees first), with the CPU time spent until each
//   startup_bench memory <rounds> <windows> <reference> <program> [...]
//     peak resident memory (VmHWM) half a second after the program's <windows>-th window is
//     mapped (the reference's first); for Torvex, 2 is the main window after the splash
// Each round runs both, the order alternating; the lines give medians and the min / median /
// max of the per-round ratio (program / reference). The programs run on $DISPLAY.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds = 0;    // start to the awaited map
    double cpuSeconds = 0; // user + system, until it was stopped right after that map
    double peakMiB = 0;    // VmHWM when it was read
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double peakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// What the X server reports of a program's top-level windows: their mapping and, through the
// DAMAGE extension, the first drawing into any of them.
enum class Awaited { Map, Drawing };

class WindowWatcher {
public:
    WindowWatcher() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "cannot reach the X server on $DISPLAY\n");
            std::exit(1);
        }
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        m_damageNotify = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // A round trip, so the selection is in force before any program starts.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~WindowWatcher() { xcb_disconnect(m_connection); }

    // Drops events left from an earlier program.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // Waits for the count-th top-level map since the last drain, or for the first drawing into
    // a top-level window; false after the timeout.
    bool wait(Awaited awaited, int count, Clock::time_point deadline) {
        int seen = 0;
        while (seen < count) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0)
                    return false;
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&fd, 1, int(left.count()));
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY && awaited == Awaited::Drawing) {
                // Watched from its creation, before the program can draw into it.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == m_root)
                    xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_connection);
            } else if (type == XCB_MAP_NOTIFY && awaited == Awaited::Map) {
                ++seen;
            } else if (type == m_damageNotify && awaited == Awaited::Drawing) {
                ++seen;
            }
            free(event);
        }
        return true;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    uint8_t m_damageNotify = 0;
};

Sample runOnce(WindowWatcher& watcher, std::vector<std::string> command, Awaited awaited,
               int windows, bool readMemory) {
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    watcher.drain();
    Sample sample;
    const auto start = Clock::now();
    // The program says which Wine prefix it uses at every start; the table is kept clean.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    if (!watcher.wait(awaited, windows, start + std::chrono::seconds(60))) {
        std::fprintf(stderr, "%s %s in time\n", argv[0],
                     awaited == Awaited::Map ? "mapped no window" : "drew into no window");
        ::kill(pid, SIGKILL);
        std::exit(1);
    }
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (readMemory) {
        // Long enough for the window's first paint and the start-up work that follows it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sample.peakMiB = peakMiB(pid);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    sample.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return sample;
}

void report(const char* figure, const char* unit, double scale, const std::vector<double>& program,
            const std::vector<double>& reference) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i)
        ratios.push_back(program[i] / reference[i]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-26s | %-16s %9.2f %-3s | %-16s %9.2f %-3s | %5.2f %5.2f %5.2f\n", figure,
                "torvex", median(program) * scale, unit, "bare Qt window",
                median(reference) * scale, unit, *low, median(ratios), *high);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool memory = args.size() >= 5 && args[0] == "memory";
    if (!(memory || (args.size() >= 4 && args[0] == "start"))) {
        std::fprintf(stderr, "usage: startup_bench start <rounds> <reference> <program> [args...]\n"
                             "       startup_bench memory <rounds> <windows> <reference> <program> "
                             "[args...]\n");
        return 2;
    }
    const int rounds = std::atoi(args[1].c_str());
    const int windows = memory ? std::atoi(args[2].c_str()) : 1;
    const std::size_t first = memory ? 3 : 2;
    const std::vector<std::string> reference = {args[first]};
    const std::vector<std::string> program(args.begin() + std::ptrdiff_t(first) + 1, args.end());

    WindowWatcher watcher;
    // One round of each, not counted: the first start reads the libraries and fonts from disk.
    runOnce(watcher, reference, Awaited::Map, 1, false);
    runOnce(watcher, program, Awaited::Map, windows, false);

    // A start is measured to the map and another to the first drawing, each killed there, so
    // that the CPU time of each is its own.
    std::vector<Sample> ours, theirs, oursDrawn, theirsDrawn;
    const auto runBoth = [&](Awaited awaited, std::vector<Sample>& mine, std::vector<Sample>& other,
                             bool referenceFirst) {
        const auto runReference = [&] {
            other.push_back(runOnce(watcher, reference, awaited, 1, memory));
        };
        if (referenceFirst)
            runReference();
        mine.push_back(runOnce(watcher, program, awaited, windows, memory));
        if (!referenceFirst)
            runReference();
    };
    for (int round = 0; round < rounds; ++round) {
        runBoth(Awaited::Map, ours, theirs, round % 2 != 0);
        if (!memory)
            runBoth(Awaited::Drawing, oursDrawn, theirsDrawn, round % 2 == 0);
    }
    const auto pick = [](const std::vector<Sample>& samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples)
            values.push_back(sample.*field);
        return values;
    };
    if (memory) {
        report("peak RSS, main window up", "MiB", 1, pick(ours, &Sample::peakMiB),
               pick(theirs, &Sample::peakMiB));
    } else {
        report("start to splash mapped", "ms", 1e3, pick(ours, &Sample::seconds),
               pick(theirs, &Sample::seconds));
        report("CPU to splash mapped", "ms", 1e3, pick(ours, &Sample::cpuSeconds),
               pick(theirs, &Sample::cpuSeconds));
        report("start to splash drawn", "ms", 1e3, pick(oursDrawn, &Sample::seconds),
               pick(theirsDrawn, &Sample::seconds));
        report("CPU to splash drawn", "ms", 1e3, pick(oursDrawn, &Sample::cpuSeconds),
               pick(theirsDrawn, &Sample::cpuSeconds));
    }
    return 0;
}
