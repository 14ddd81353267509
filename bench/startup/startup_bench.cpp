// startup-bench [--previous PROGRAM] [RUNS]: starts Tarnwick and its yardsticks, all found beside
// this program, in turn on the X display (run it under xvfb-run), and reports for each the time
// from exec to its first window being mapped on the X server, as a client watching the screen's
// root window sees it, the CPU the program used until then, and its peak resident memory while
// shown; then how long a second start of Tarnwick takes to hand a file to the running copy and end.
//
// The yardsticks (bench/startup/bare_dialog.cpp): a bare Qt dialog, at its own size and at the
// size of Tarnwick's window, whose pixels alone take memory (about 2.4 MiB at 735 x 848); a dialog
// of Tarnwick's shape at that size (a list, six buttons and a line edit, nothing of Tarnwick's);
// and the bare dialog claiming a single-instance name through QLocalSocket and QLocalServer. With
// --previous, an earlier build of Tarnwick (make previous-release) runs beside this one.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Long enough for the window to be painted and its memory to settle.
constexpr auto kShownFor = std::chrono::milliseconds(500);
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr int kDefaultRuns = 21;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "startup-bench: %s\n", why.c_str());
    std::exit(1);
}

// The display, told of every window mapped on it.
class Display {
public:
    Display() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_)) Fail("no X display: run under xvfb-run");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screens.data->root, XCB_CW_EVENT_MASK, &mask);
        // A round trip: the server watches the root window before any program is started.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~Display() { xcb_disconnect(connection_); }

    // Forgets the events of earlier programs.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    // Waits until a top-level window is mapped: that window, or XCB_NONE at the deadline.
    xcb_window_t waitForMap(Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const xcb_window_t mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect
                        ? map->window
                        : XCB_NONE;
                std::free(event);
                if (mapped != XCB_NONE) return mapped;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return XCB_NONE;
            pollfd x{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&x, 1, int(left.count()));
        }
    }

    // The size of window, as bare-dialog takes it: "WIDTHxHEIGHT".
    std::string size(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry) Fail("the window went away");
        const std::string text =
            std::to_string(geometry->width) + "x" + std::to_string(geometry->height);
        std::free(geometry);
        return text;
    }

private:
    xcb_connection_t* connection_ = nullptr;
};

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + arguments[0]);
    return pid;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    WaitForExit(pid);
}

// The CPU time all threads of a live process have used, in milliseconds: the scheduler's own
// count, in nanoseconds, which a busy machine does not stretch as it does the time on the clock.
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) Fail("no threads for process " + std::to_string(pid));
    double ns = 0;
    while (const dirent* task = readdir(folder)) {
        if (task->d_name[0] == '.') continue;
        double onCpu = 0;
        std::ifstream(tasks + "/" + task->d_name + "/schedstat") >> onCpu;
        ns += onCpu;
    }
    closedir(folder);
    return ns / 1e6;
}

// The peak resident memory of a live process, in KiB.
long PeakRssKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    Fail("no VmHWM for process " + std::to_string(pid));
}

struct Shown {
    pid_t pid;
    double mappedMs;
    double cpuMs;
    long peakRssKib;
    std::string size;
};

// Starts the program and measures it once its window is shown; the caller ends it.
Shown Start(Display& display, const std::vector<std::string>& arguments) {
    display.drain();
    const Clock::time_point started = Clock::now();
    const pid_t pid = Spawn(arguments);
    const xcb_window_t window = display.waitForMap(started + kStartLimit);
    if (window == XCB_NONE) Fail(arguments[0] + " showed no window");
    const double mappedMs = Milliseconds(Clock::now() - started).count();
    const double cpuMs = CpuMs(pid);
    std::this_thread::sleep_for(kShownFor);
    return {pid, mappedMs, cpuMs, PeakRssKib(pid), display.size(window)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program's runs: the medians of its mapped time, CPU and peak memory.
struct Series {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<double> mappedMs = {};
    std::vector<double> cpuMs = {};
    std::vector<double> peakRssMib = {};

    void add(const Shown& s) {
        mappedMs.push_back(s.mappedMs);
        cpuMs.push_back(s.cpuMs);
        peakRssMib.push_back(double(s.peakRssKib) / 1024);
    }
    double mapped() const { return Median(mappedMs); }
    double cpu() const { return Median(cpuMs); }
    double peakRss() const { return Median(peakRssMib); }
};

// An empty request file to hand over: the magic, a count of 0, and 1000 empty slots.
std::string WriteEmptyRequest(const std::filesystem::path& folder) {
    const std::string path = (folder / "handed-over.sac").string();
    std::string bytes(32016, '\0');
    bytes.replace(0, 6, std::string("S\0A\0C\0", 6));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void PrintFigures(const Series& s) {
    std::printf("  %-36s %7.1f ms %7.1f ms %7.1f MiB\n", s.name.c_str(), s.mapped(), s.cpu(),
                s.peakRss());
}

// The median of each run's ratio: the two were started moments apart in every run, so that work
// the machine does besides weighs on both alike.
double RatioOfRuns(const std::vector<double>& program, const std::vector<double>& yardstick) {
    std::vector<double> ratios;
    for (std::size_t run = 0; run < program.size(); ++run)
        ratios.push_back(program[run] / yardstick[run]);
    return Median(ratios);
}

void PrintRatios(const Series& program, const Series& yardstick) {
    const std::string against = "against " + yardstick.name;
    std::printf("    %-34s %9.2fx %9.2fx %10.2fx\n", against.c_str(),
                RatioOfRuns(program.mappedMs, yardstick.mappedMs),
                RatioOfRuns(program.cpuMs, yardstick.cpuMs),
                RatioOfRuns(program.peakRssMib, yardstick.peakRssMib));
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string previous;
    int runs = kDefaultRuns;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--previous") == 0 && i + 1 < argc)
            previous = argv[++i];
        else if ((runs = std::atoi(argv[i])) < 1)
            Fail("usage: startup-bench [--previous PROGRAM] [RUNS], RUNS at least 1");
    }
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string tarnwick = (beside / "Tarnwick").string();
    const std::string bare = (beside / "bare-dialog").string();
    const std::string shaped = (beside / "shaped-dialog").string();
    const std::string localSocket = (beside / "bare-dialog-local-socket").string();

    // The single-instance lock and socket in a folder of this run's own, in memory as a user's
    // runtime folder is (a lock file is synced to its disk).
    char runtime[] = "/dev/shm/startup-bench-XXXXXX";
    if (!mkdtemp(runtime)) Fail("cannot make a runtime folder");
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    unsetenv("QT_QPA_PLATFORM");
    const std::string request = WriteEmptyRequest(runtime);

    Display display;
    // Loads every program's libraries into the page cache before anything counts, and learns the
    // size of Tarnwick's window.
    for (const std::string& program : {bare, shaped, localSocket})
        End(Start(display, {program}).pid);
    if (!previous.empty()) End(Start(display, {previous}).pid);
    const Shown first = Start(display, {tarnwick});
    End(first.pid);

    Series bareSeries{"bare dialog", {bare}};
    Series sizedSeries{"bare dialog at " + first.size, {bare, first.size}};
    Series shapedSeries{"dialog of Tarnwick's shape", {shaped, first.size}};
    Series localSocketSeries{"bare dialog + QLocalSocket", {localSocket}};
    Series tarnwickSeries{"Tarnwick", {tarnwick}};
    Series previousSeries{"previous release", {previous}};
    std::vector<Series*> all = {&bareSeries, &sizedSeries, &shapedSeries, &localSocketSeries,
                                &tarnwickSeries};
    if (!previous.empty()) all.push_back(&previousSeries);

    std::vector<double> handOverMs;
    for (int run = 0; run < runs; ++run) {
        // Every other run in the opposite order, so that no program gains from another's traces.
        std::vector<Series*> order = all;
        if (run % 2) std::reverse(order.begin(), order.end());
        for (Series* series : order) {
            const Shown shown = Start(display, series->arguments);
            series->add(shown);
            if (series == &tarnwickSeries) {
                const Clock::time_point started = Clock::now();
                if (WaitForExit(Spawn({tarnwick, request})) != 0)
                    Fail("the second start did not hand over its file");
                handOverMs.push_back(Milliseconds(Clock::now() - started).count());
            }
            End(shown.pid);
        }
    }
    std::filesystem::remove_all(runtime);

    std::printf(
        "Start-up on the X display, exec to the first window mapped, %d runs each, alternating "
        "(medians; a ratio is the median of the runs' ratios):\n",
        runs);
    std::printf("  %-36s %10s %10s %11s\n", "", "mapped", "CPU", "peak RSS");
    for (const Series* yardstick : {&bareSeries, &sizedSeries, &shapedSeries, &localSocketSeries})
        PrintFigures(*yardstick);
    for (const Series* program : {&tarnwickSeries, &previousSeries}) {
        if (program->mappedMs.empty()) continue;
        PrintFigures(*program);
        PrintRatios(*program, sizedSeries);
        PrintRatios(*program, shapedSeries);
        if (program == &tarnwickSeries && !previous.empty()) PrintRatios(*program, previousSeries);
    }
    if (!previous.empty()) std::printf("  (previous release: %s)\n", previous.c_str());
    std::printf(
        "  (goals: Tarnwick within 1.05x of the bare dialog in time and in peak memory, and no "
        "slower than the previous release)\n");
    std::printf(
        "  second start handing over a file: median %.1f ms, slowest %.1f ms "
        "(goal: within 100 ms)\n",
        Median(handOverMs), *std::max_element(handOverMs.begin(), handOverMs.end()));
    return 0;
}
