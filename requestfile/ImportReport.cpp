#include "requestfile/ImportReport.h"

#include <algorithm>
#include <cassert>

#include "requestfile/SerialList.h"

namespace tarnwick {
namespace {

constexpr std::size_t kListedRefusals = 20;

}  // namespace

QString ListRefusalText(ListRefusal reason) {
    switch (reason) {
        case ListRefusal::BadQuoting:
            return QStringLiteral("a quote that does not close, or text after a closing quote");
        case ListRefusal::TooManyFields:
            return QStringLiteral("more than %1 fields").arg(kSerialListFields);
        case ListRefusal::NotUtf8:
            return QStringLiteral("not UTF-8 text");
        case ListRefusal::TooLong:
            return QStringLiteral("longer than %1 bytes").arg(kSerialSize);
        case ListRefusal::NotRepresentable:
            return QStringLiteral("characters this computer's character set cannot hold");
        case ListRefusal::BadFeature:
            return QStringLiteral("a feature value other than yes, no or 0xNN");
        case ListRefusal::Empty:
            return QStringLiteral("empty serial number");
        case ListRefusal::Duplicate:
            return QStringLiteral("duplicate serial number");
        case ListRefusal::Full:
            return QStringLiteral("more than %1 records").arg(kRequestCapacity);
    }
    return QStringLiteral("refused");
}

ListRefusal ListRefusalOf(Request::AddResult result) {
    assert(result != Request::AddResult::Added);
    switch (result) {
        case Request::AddResult::Empty:
            return ListRefusal::Empty;
        case Request::AddResult::Duplicate:
            return ListRefusal::Duplicate;
        case Request::AddResult::Full:
        case Request::AddResult::Added:  // not a refusal; asserted above
            break;
    }
    return ListRefusal::Full;
}

QString ImportSummaryText(const ImportReport& report) {
    if (report.tooLarge) {
        return QStringLiteral("Nothing was imported: the list is larger than %1 MiB.")
            .arg(kMaxSerialListSize >> 20);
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
        const RefusedLine& refused = report.refused[i];
        text +=
            QStringLiteral("\nLine %1: %2").arg(refused.line).arg(ListRefusalText(refused.reason));
    }
    if (report.refused.size() > listed) {
        text += QStringLiteral("\n... and %1 more.").arg(report.refused.size() - listed);
    }
    return text;
}

}  // namespace tarnwick
