// Serial lists of 1000 records: the import into a request (parse, convert, add), the request file
// made from a list as "tarnwick-request create" makes it (the atomic write with its flushes
// included), and the export. The import through the dialog is in bench_dialog.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "requestfile/RequestFileIo.h"
#include "seriallist/ListExport.h"
#include "seriallist/ListFile.h"
#include "seriallist/ListFormat.h"
#include "seriallist/ListImport.h"

using namespace tarnwick;

namespace {

// 1000 records with features, as a dealer's spreadsheet gives them.
QByteArray ListOf1000() {
    QByteArray list = "serial,quorin_plus,dmra_arc4,roaming\r\n";
    for (int i = 0; i < kRequestCapacity; ++i) {
        list += "SN-" + QByteArray::number(i).rightJustified(6, '0') +
                (i % 2 == 0 ? ",yes,no,yes\r\n" : ",no,yes,no\r\n");
    }
    return list;
}

void BM_ImportIntoARequest1000(benchmark::State& state) {
    const QByteArray list = ListOf1000();
    for (auto _ : state) {
        Request request;
        const ImportReport report = ImportList(request, list);
        if (report.added != kRequestCapacity) state.SkipWithError("not all added");
    }
}
BENCHMARK(BM_ImportIntoARequest1000)->Unit(benchmark::kMillisecond);

void BM_CreateFromList1000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.csv"));
    const QString out = dir.filePath(QStringLiteral("out.sac"));
    if (WriteListFile(list, ListOf1000()) != FileError::None) {
        state.SkipWithError("the list was not written");
        return;
    }
    for (auto _ : state) {
        Request request;
        ImportList(request, ReadListFile(list).bytes);
        if (WriteRequestFile(out, BuildRequestFile(request.table())) != FileError::None) {
            state.SkipWithError("the request was not written");
        }
    }
}
BENCHMARK(BM_CreateFromList1000)->Unit(benchmark::kMillisecond);

void BM_Export1000(benchmark::State& state) {
    Request request;
    ImportList(request, ListOf1000());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExportList(request.table().records()).text.size());
    }
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Sets the locale from the environment as the program does, for the serials' conversion.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
