// Radios by the dozen, against radio emulators on a stand-in disk tree: the wall time of reading
// 1, 4 and 8 radios at once, what one read costs this process in CPU, what watching costs with no
// radio there, and a radio plugged in every second while watching.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "radio/DiskWatch.h"
#include "radio/MassStorageLink.h"
#include "radio/RadioBatch.h"
#include "support/EmulatorProcess.h"
#include "support/FakeDisks.h"

namespace tarnwick {
namespace {

using Clock = std::chrono::steady_clock;

QString EmulatorPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/radio-emulator");
}

// utime + stime of this process so far, in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time and the wall time that work takes, in seconds, added to a running total.
struct CpuShare {
    double cpu = 0;
    double wall = 0;

    template <typename Work>
    void measure(Work work) {
        const double cpuBefore = CpuSeconds();
        const Clock::time_point start = Clock::now();
        work();
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += CpuSeconds() - cpuBefore;
    }
    double percentOfACore() const { return 100 * cpu / wall; }
};

// Emulated radios plugged into a stand-in tree.
struct Radios {
    test::FakeDisks disks;
    std::vector<std::unique_ptr<EmulatorProcess>> emulators;

    bool plugIn(const QString& name, const QStringList& options) {
        auto radio = std::make_unique<EmulatorProcess>(EmulatorPath());
        if (!radio->start(QStringList{"--image", disks.device(name), "--create"} + options))
            return false;
        disks.addDisk(name, true, {});
        emulators.push_back(std::move(radio));
        return true;
    }

    RadioBatch::LinkFactory links() const {
        return [](const std::string& disk) { return std::make_unique<MassStorageLink>(disk); };
    }
};

QString DiskName(int i) {
    return QStringLiteral("sd") + QChar(u'b' + i);
}

// Runs the event loop until batch has no read left.
void RunToTheEnd(RadioBatch& batch) {
    QEventLoop loop;
    QObject::connect(&batch, &RadioBatch::finished, &loop, &QEventLoop::quit);
    if (!batch.idle()) loop.exec();
}

void BM_ReadAllConnectedRadios(benchmark::State& state) {
    Radios radios;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        if (!radios.plugIn(DiskName(i), {"--serial", QStringLiteral("SN-%1").arg(i)})) {
            state.SkipWithError("the radio emulator did not start");
            return;
        }
    }
    int read = 0;
    for (auto _ : state) {
        RadioBatch batch(radios.links());
        QObject::connect(&batch, &RadioBatch::ended, [&read](const RadioOutcome& outcome) {
            read += outcome.end == RadioOutcome::End::SerialRead ? 1 : 0;
        });
        for (int i = 0; i < count; ++i) batch.read(radios.disks.device(DiskName(i)).toStdString());
        RunToTheEnd(batch);
    }
    state.counters["radios_read"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadAllConnectedRadios)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A radio that never answers keeps a read going for all of its twenty sends: the CPU this process
// spends over it, as a share of one core.
void BM_CpuOfOneRead(benchmark::State& state) {
    Radios radios;
    if (!radios.plugIn(DiskName(0), {"--silent"})) {
        state.SkipWithError("the radio emulator did not start");
        return;
    }
    CpuShare share;
    for (auto _ : state) {
        RadioBatch batch(radios.links());
        share.measure([&] {
            batch.read(radios.disks.device(DiskName(0)).toStdString());
            RunToTheEnd(batch);
        });
    }
    state.counters["cpu_percent_of_a_core"] = share.percentOfACore();
}
BENCHMARK(BM_CpuOfOneRead)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Watching a stand-in tree (so: looking every half second) with no radio there.
void BM_CpuWhileWatchingNothing(benchmark::State& state) {
    test::FakeDisks disks;
    CpuShare share;
    for (auto _ : state) {
        DiskWatch watch(disks.places());
        share.measure([&] {
            watch.start();
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        });
    }
    state.counters["cpu_percent_of_a_core"] = share.percentOfACore();
}
BENCHMARK(BM_CpuWhileWatchingNothing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A radio plugged in every second while watching, as the window does it: every one read once.
void BM_WatchARadioEverySecond(benchmark::State& state) {
    constexpr int kRadios = 8;
    int read = 0;
    int twice = 0;
    for (auto _ : state) {
        Radios radios;
        DiskWatch watch(radios.disks.places());
        RadioBatch batch(radios.links());
        std::set<std::string> serials;
        QObject::connect(&watch, &DiskWatch::appeared,
                         [&batch](const std::string& disk) { batch.read(disk); });
        QObject::connect(&batch, &RadioBatch::ended, [&](const RadioOutcome& outcome) {
            if (!outcome.serial) return;
            const std::string serial(outcome.serial->bytes().begin(),
                                     outcome.serial->bytes().end());
            (serials.insert(serial).second ? read : twice) += 1;
        });
        watch.start();
        for (int i = 0; i < kRadios; ++i) {
            radios.plugIn(DiskName(i), {"--serial", QStringLiteral("W-%1").arg(i)});
            QEventLoop loop;
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    state.counters["radios_plugged"] = kRadios;
    state.counters["radios_read"] = read;
    state.counters["read_twice"] = twice;
    state.counters["radios_per_minute"] = read * 60.0 / kRadios;
}
BENCHMARK(BM_WatchARadioEverySecond)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    // The reads and the watch run on the event loop, as in the program.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
