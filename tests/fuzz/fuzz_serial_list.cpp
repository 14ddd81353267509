// Feeds arbitrary bytes through the import of a serial list: whatever the bytes, the report
// accounts for the request, names real lines in order, and the request exports to a list that
// imports back to the same records.
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>

#include "request/Request.h"
#include "seriallist/ListExport.h"
#include "seriallist/ListFormat.h"
#include "seriallist/ListImport.h"

// Serials convert as typed text does in a UTF-8 locale, so multibyte text reaches the request.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    const QByteArrayView list(data, static_cast<qsizetype>(size));
    Request request;
    const ImportReport report = ImportList(request, list);
    const auto lines = static_cast<int>(std::count(list.begin(), list.end(), '\n') +
                                        std::count(list.begin(), list.end(), '\r') + 1);
    if (report.added != request.count() ||
        !std::ranges::is_sorted(report.refused, {}, &RefusedRow::line) ||
        std::ranges::any_of(report.refused, [lines](const RefusedRow& r) {
            return r.line < 1 || r.line > lines;
        })) {
        __builtin_trap();
    }
    Request imported;
    const ImportReport again = ImportList(imported, ExportList(request.table().records()).text);
    if (!again.refused.empty() ||
        !std::ranges::equal(imported.table().records(), request.table().records())) {
        __builtin_trap();
    }
    return 0;
}
