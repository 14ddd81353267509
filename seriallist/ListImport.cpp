#include "seriallist/ListImport.h"

#include <algorithm>
#include <cassert>

#include "seriallist/ListFormat.h"

namespace tarnwick {
namespace {

constexpr std::size_t kListedRefusals = 20;

}  // namespace

ImportReport ImportList(Request& request, QByteArrayView list) {
    ImportReport report;
    if (list.size() > kMaxListSize) {
        report.tooLarge = true;
        return report;
    }
    ListRows read = ReadListRows(list);
    std::vector<Request::NewSerial> serials;
    serials.reserve(read.rows.size());
    for (const ListRow& row : read.rows) serials.push_back({row.serial.bytes(), row.features});
    const std::vector<Request::AddResult> results = request.addAll(serials);
    report.refused = std::move(read.refused);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == Request::AddResult::Added) {
            ++report.added;
        } else {
            report.refused.push_back({read.rows[i].line, RowRefusalOf(results[i])});
        }
    }
    std::ranges::stable_sort(report.refused, {}, &RefusedRow::line);
    return report;
}

RowRefusal RowRefusalOf(Request::AddResult result) {
    assert(result != Request::AddResult::Added);
    switch (result) {
        case Request::AddResult::Empty:
            return RowRefusal::Empty;
        case Request::AddResult::Duplicate:
            return RowRefusal::Duplicate;
        case Request::AddResult::Full:
        case Request::AddResult::Added:  // not a refusal; asserted above
            break;
    }
    return RowRefusal::Full;
}

QString ImportSummaryText(const ImportReport& report) {
    if (report.tooLarge) {
        return QStringLiteral("Nothing was imported: the list is larger than %1 MiB.")
            .arg(kMaxListSize >> 20);
    }
    QString text = report.added == 1
                       ? QStringLiteral("1 serial number was added.")
                       : QStringLiteral("%1 serial numbers were added.").arg(report.added);
    if (report.refused.empty()) return text;
    text += report.refused.size() == 1
                ? QStringLiteral("\n\n1 line was not added:")
                : QStringLiteral("\n\n%1 lines were not added:").arg(report.refused.size());
    const std::size_t listed = std::min(report.refused.size(), kListedRefusals);
    for (std::size_t i = 0; i < listed; ++i) {
        const RefusedRow& refused = report.refused[i];
        text +=
            QStringLiteral("\nLine %1: %2").arg(refused.line).arg(RowRefusalText(refused.reason));
    }
    if (report.refused.size() > listed) {
        text += QStringLiteral("\n... and %1 more.").arg(report.refused.size() - listed);
    }
    return text;
}

}  // namespace tarnwick
