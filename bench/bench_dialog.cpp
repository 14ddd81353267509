// The dialog's work on a full request: adding 1000 serials, redisplaying, writing, opening, and
// importing a list of 1000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/CTarnwickDlg.h"
#include "app/ControlTable.h"
#include "request/Request.h"
#include "support/ScriptedPrompts.h"

using namespace tarnwick;

namespace {

// Declares the scripted prompts ahead of the dialog, so they are built before the DialogContext
// that refers to them and destroyed after the dialog.
struct Dialog {
    test::ScriptedPrompts prompts;
    CTarnwickDlg dialog{DialogContext{prompts, {}, std::nullopt, QStringLiteral("Tarnwick")}};

    Dialog() { dialog.show(); }
    // Types the same serial into both the serial field and the confirm field, then runs the Add
    // handler as a click would.
    void add(const QString& serial) {
        FindControl<QLineEdit>(dialog, IDC_SERIAL)->setText(serial);
        FindControl<QLineEdit>(dialog, IDC_CONFIRM)->setText(serial);
        dialog.onAdd();
    }
    // Adds kRequestCapacity distinct serials, zero-padded to six decimal digits: i = 42 gives
    // SN-000042.
    void fill() {
        for (int i = 0; i < kRequestCapacity; ++i)
            add(QStringLiteral("SN-%1").arg(i, 6, 10, QChar(u'0')));
    }
};

// Fills a dialog and saves it at path through save: Generate File or Export list.
void SaveFull(const QString& path, void (CTarnwickDlg::*save)()) {
    Dialog writer;
    writer.fill();
    // The path is queued after filling, as the answer to the save prompt that save then raises.
    writer.prompts.saveAnswers = {path};
    (writer.dialog.*save)();
}

void BM_Add1000ThroughTheAddHandler(benchmark::State& state) {
    for (auto _ : state) {
        // Only the fill is timed. Building the dialog, checking the count and destroying it all
        // run with the timer paused.
        state.PauseTiming();
        auto d = std::make_unique<Dialog>();
        state.ResumeTiming();
        d->fill();
        state.PauseTiming();
        if (d->dialog.requestTable().count() != kRequestCapacity) state.SkipWithError("not full");
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add1000ThroughTheAddHandler)->Unit(benchmark::kMillisecond);

void BM_Redisplay1000(benchmark::State& state) {
    Dialog d;
    d.fill();
    // The table is filled once, outside the loop, so each iteration redisplays the same full
    // table.
    for (auto _ : state) d.dialog.Redisplay();
}
BENCHMARK(BM_Redisplay1000)->Unit(benchmark::kMicrosecond);

void BM_GenerateFile1000(benchmark::State& state) {
    QTemporaryDir dir;
    Dialog d;
    d.fill();
    const QString path = dir.filePath(QStringLiteral("bench.sac"));
    for (auto _ : state) {
        // The answer is given again before every call, so each save prompt in the loop finds the
        // path.
        d.prompts.saveAnswers = {path};
        d.dialog.GenerateRequest();
    }
    // Any message shown during the loop is taken as a failed write.
    if (!d.prompts.shown.isEmpty()) state.SkipWithError("the write failed");
}
BENCHMARK(BM_GenerateFile1000)->Unit(benchmark::kMicrosecond);

void BM_Open1000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.sac"));
    // A separate filled dialog writes the file once. The timed dialog starts empty and opens that
    // file on each iteration.
    SaveFull(path, &CTarnwickDlg::GenerateRequest);
    Dialog d;
    for (auto _ : state) {
        d.prompts.openAnswers = {path};
        d.dialog.OpenRequest();
    }
    if (d.dialog.requestTable().count() != kRequestCapacity) state.SkipWithError("open failed");
}
BENCHMARK(BM_Open1000)->Unit(benchmark::kMicrosecond);

// The whole import as the user sees it: read, parse, add, one redisplay, the summary, and the
// repaint the event loop does after it.
void BM_ImportList1000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    SaveFull(path, &CTarnwickDlg::exportList);
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Dialog>();
        // Handling the events left from construction and show before resuming keeps them out of
        // the timed import.
        QApplication::processEvents();
        state.ResumeTiming();
        d->dialog.importListFile(path);
        QApplication::processEvents();
        state.PauseTiming();
        if (d->dialog.requestTable().count() != kRequestCapacity) state.SkipWithError("not full");
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportList1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
