// startup-bench [RUNS]: starts Tarnwick and a bare Qt dialog (bare-dialog), both found beside
// this program, alternately on the X display (run it under xvfb-run), and reports for each the time
// from exec to its first mapped window and its peak resident memory while shown; then how long a
// second start of Tarnwick takes to hand a file to the running copy and end. The bare dialog runs
// twice a round: at its own size, and at the size of Tarnwick's window, whose pixels alone take
// memory (about 2.4 MiB at 735 x 848). A third yardstick is the bare dialog claiming a
// single-instance name through QLocalSocket and QLocalServer (bare-dialog-local-socket).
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
        xcb_flush(connection_);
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

// The peak resident memory of a live process, in KiB.
long PeakRssKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    Fail("no VmHWM for process " + std::to_string(pid));
}

struct Shown {
    pid_t pid;
    double firstWindowMs;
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
    const double firstWindowMs = Milliseconds(Clock::now() - started).count();
    std::this_thread::sleep_for(kShownFor);
    return {pid, firstWindowMs, PeakRssKib(pid), display.size(window)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> firstWindowMs;
    std::vector<double> peakRssMib;

    void add(const Shown& s) {
        firstWindowMs.push_back(s.firstWindowMs);
        peakRssMib.push_back(double(s.peakRssKib) / 1024);
    }
};

// An empty request file to hand over: the magic, a count of 0, and 1000 empty slots.
std::string WriteEmptyRequest(const std::filesystem::path& folder) {
    const std::string path = (folder / "handed-over.sac").string();
    std::string bytes(32016, '\0');
    bytes.replace(0, 6, std::string("S\0A\0C\0", 6));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (runs < 1) Fail("RUNS must be at least 1");
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string tarnwick = (beside / "Tarnwick").string();
    const std::string bare = (beside / "bare-dialog").string();
    const std::string localSocket = (beside / "bare-dialog-local-socket").string();

    // The single-instance lock and socket in a folder of this run's own, in memory as a user's
    // runtime folder is (a lock file is synced to its disk).
    char runtime[] = "/dev/shm/startup-bench-XXXXXX";
    if (!mkdtemp(runtime)) Fail("cannot make a runtime folder");
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    unsetenv("QT_QPA_PLATFORM");
    const std::string request = WriteEmptyRequest(runtime);

    Display display;
    // Loads both programs' libraries into the page cache before anything counts, and learns the
    // size of Tarnwick's window.
    End(Start(display, {bare}).pid);
    End(Start(display, {localSocket}).pid);
    const Shown first = Start(display, {tarnwick});
    End(first.pid);

    Series bareSeries;
    Series sizedSeries;
    Series localSocketSeries;
    Series tarnwickSeries;
    const std::pair<Series*, std::vector<std::string>> yardsticks[] = {
        {&bareSeries, {bare}},
        {&sizedSeries, {bare, first.size}},
        {&localSocketSeries, {localSocket}},
    };
    std::vector<double> handOverMs;
    for (int run = 0; run < runs; ++run) {
        // Each goes first in every other run, so neither gains from the other's traces.
        for (bool tarnwickNow : {run % 2 == 0, run % 2 != 0}) {
            if (!tarnwickNow) {
                for (const auto& [series, arguments] : yardsticks) {
                    const Shown shown = Start(display, arguments);
                    series->add(shown);
                    End(shown.pid);
                }
                continue;
            }
            const Shown shown = Start(display, {tarnwick});
            tarnwickSeries.add(shown);
            const Clock::time_point started = Clock::now();
            if (WaitForExit(Spawn({tarnwick, request})) != 0)
                Fail("the second start did not hand over its file");
            handOverMs.push_back(Milliseconds(Clock::now() - started).count());
            End(shown.pid);
        }
    }
    std::filesystem::remove_all(runtime);

    const double tarnwickMs = Median(tarnwickSeries.firstWindowMs);
    const double tarnwickMib = Median(tarnwickSeries.peakRssMib);
    std::printf("Start-up on the X display, %d runs each, alternating (medians):\n", runs);
    std::printf("  %-26s first window %7.1f ms   peak RSS %6.1f MiB\n", "Tarnwick", tarnwickMs,
                tarnwickMib);
    for (const auto& [name, series] :
         {std::pair{std::string("bare dialog"), &bareSeries},
          std::pair{"bare dialog at " + first.size, &sizedSeries},
          std::pair{std::string("bare dialog + QLocalSocket"), &localSocketSeries}}) {
        const double ms = Median(series->firstWindowMs);
        const double mib = Median(series->peakRssMib);
        std::printf(
            "  %-26s first window %7.1f ms   peak RSS %6.1f MiB   Tarnwick: time %.2fx, "
            "peak RSS %.2fx\n",
            name.c_str(), ms, mib, tarnwickMs / ms, tarnwickMib / mib);
    }
    std::printf("  (goal: Tarnwick 1.10x the bare dialog or less)\n");
    std::printf(
        "  second start handing over a file: median %.1f ms, slowest %.1f ms "
        "(goal: within 100 ms)\n",
        Median(handOverMs), *std::max_element(handOverMs.begin(), handOverMs.end()));
    return 0;
}
