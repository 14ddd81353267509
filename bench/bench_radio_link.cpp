// The radio link seen from the dialog's 10 ms timer: what one poll costs while the link's worker
// is busy with the disk, and how many ticks a read takes against a radio that answers at once.
// Both run the real link against the radio emulator built beside this program.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "radio/MassStorageLink.h"
#include "radio/RadioRead.h"
#include "radio/protocol/CommandTable.h"
#include "radio/protocol/FramePacker.h"
#include "support/EmulatorProcess.h"

namespace tarnwick {
namespace {

QString EmulatorPath() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return QString::fromStdString((self.parent_path() / "radio-emulator").string());
}

// A radio emulator on an image in a fresh directory.
class EmulatedRadio {
public:
    explicit EmulatedRadio(const QStringList& options) : emulator_(EmulatorPath()) {
        started_ = dir_.isValid() &&
                   emulator_.start(QStringList{"--image", image(), "--create"} + options);
    }
    bool started() const { return started_; }
    QString image() const { return dir_.filePath("radio.img"); }

private:
    QTemporaryDir dir_;
    EmulatorProcess emulator_;
    bool started_ = false;
};

double Microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// One ReadMassStorage poll while a command is outstanding: the worker reads the reply mailbox
// about every millisecond meanwhile, and the poll must never wait for it.
void BM_PollWhileWorkerBusy(benchmark::State& state) {
    const EmulatedRadio radio({"--silent"});
    MassStorageLink link(radio.image().toStdString());
    link.Enum_MassStorage_Dev();
    const std::int32_t handle = link.Open_MassStorage_Dev();
    if (!radio.started() || handle == RadioLink::kNoLink) {
        state.SkipWithError("the radio emulator or the link did not start");
        return;
    }
    std::array<std::uint8_t, kFrameBufferSize> frame{};
    const std::uint16_t frameLength =
        Rap_Command_Package(frame.data(), IdentityQueryCommand(kFirstReadStep), nullptr, 0);
    link.WriteMassStorage(handle, frame.data(), frameLength);

    std::array<std::uint8_t, RadioRead::kReplyLength> buffer{};
    std::vector<double> polls;
    polls.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            link.ReadMassStorage(handle, buffer.data(), RadioRead::kReplyLength));
        polls.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(polls.begin(), polls.end());
    state.counters["median_us"] = polls[polls.size() / 2];
    state.counters["p99_us"] = polls[polls.size() * 99 / 100];
    state.counters["max_us"] = polls.back();
}
BENCHMARK(BM_PollWhileWorkerBusy)->Iterations(1'000'000);

// A whole read at the timer's real period, from the open to the serial: with a radio that answers
// at once, the serial should come on the first tick.
void BM_TicksToSerial(benchmark::State& state) {
    const EmulatedRadio radio({});
    if (!radio.started()) {
        state.SkipWithError("the radio emulator did not start");
        return;
    }
    MassStorageLink link(radio.image().toStdString());
    RadioRead read(link);
    int totalTicks = 0;
    int mostTicks = 0;
    for (auto _ : state) {
        link.Enum_MassStorage_Dev();
        read.begin(link.Open_MassStorage_Dev());
        int ticks = 0;
        std::optional<RadioRead::Result> result;
        while (!result) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            result = read.tick();
            ++ticks;
        }
        if (!result->serial) {
            state.SkipWithError("the read ended without a serial");
            return;
        }
        totalTicks += ticks;
        mostTicks = std::max(mostTicks, ticks);
    }
    state.counters["ticks"] = benchmark::Counter(totalTicks, benchmark::Counter::kAvgIterations);
    state.counters["max_ticks"] = mostTicks;
}
BENCHMARK(BM_TicksToSerial)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

BENCHMARK_MAIN();
