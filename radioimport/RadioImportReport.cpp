#include "radioimport/RadioImportReport.h"

#include <algorithm>

namespace tarnwick {
bool RadioImportReport::radioFound() const {
    return std::ranges::any_of(
        disks, [](const DiskVerdict& disk) { return disk.reason == DiskVerdict::Reason::Radio; });
}

bool RadioImportReport::allAdded() const {
    return std::ranges::all_of(radios, &RadioEnd::added);
}

QString RadioImportSummaryText(const RadioImportReport& report) {
    const auto added = std::ranges::count_if(report.radios, &RadioEnd::added);
    QString text =
        QStringLiteral("%1 of %2 radios were added.").arg(added).arg(report.radios.size());
    for (const RadioEnd& end : report.radios) text += QLatin1Char('\n') + LineOf(end);
    return text;
}

}  // namespace tarnwick
