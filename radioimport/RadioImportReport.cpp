/*
 * Turns the outcome of reading connected radios into the short texts the windows and the summary
 * show. RadioResultText picks between the request's verdict and the way the read ended. TextOf
 * converts each field of a RadioEnd to display text, RadioEndLine joins those fields into one
 * line, and RadioImportSummaryText counts the added radios and appends one such line per radio.
 */
#include "radioimport/RadioImportReport.h"

#include <QStringList>
#include <algorithm>

#include "files/FileName.h"
#include "request/AddResultText.h"
#include "request/SerialEncoding.h"

namespace tarnwick {
namespace {

// NotOpened, like any value outside the listed cases, falls through to "no access".
QString ReadEndText(RadioOutcome::End end) {
    switch (end) {
        case RadioOutcome::End::SerialRead:
            return QStringLiteral("read");
        case RadioOutcome::End::NotAccepted:
            return QStringLiteral("model not accepted");
        case RadioOutcome::End::NoAnswer:
            return QStringLiteral("did not answer");
        case RadioOutcome::End::Disconnected:
            return QStringLiteral("disconnected");
        case RadioOutcome::End::Changed:
            return QStringLiteral("changed: no longer a radio");
        case RadioOutcome::End::BeingRead:
            return QStringLiteral("busy: being read");
        case RadioOutcome::End::NotOpened:
            break;
    }
    return QStringLiteral("no access");
}

}  // namespace

QString RadioResultText(const RadioEnd::Result& result) {
    // A radio whose serial reached a request holds its AddResult; otherwise the variant holds how
    // the read ended.
    if (const auto* added = std::get_if<Request::AddResult>(&result)) return AddResultText(*added);
    return ReadEndText(std::get<RadioOutcome::End>(result));
}

RadioEndText TextOf(const RadioEnd& end) {
    // Model and serial bytes are shown one character per byte; a missing serial becomes an empty
    // string, which RadioEndLine then leaves out.
    return {ShownName(QByteArray::fromStdString(end.disk)),
            SerialDisplayText(std::span(reinterpret_cast<const std::uint8_t*>(end.model.data()),
                                        end.model.size())),
            end.serial ? SerialDisplayText(end.serial->bytes()) : QString(),
            RadioResultText(end.result)};
}

bool RadioImportReport::radioFound() const {
    return std::ranges::any_of(
        disks, [](const DiskVerdict& disk) { return disk.reason == DiskVerdict::Reason::Radio; });
}

bool RadioImportReport::allAdded() const {
    // Also true when no radio ended at all.
    return std::ranges::all_of(radios, &RadioEnd::added);
}

QString RadioEndLine(const RadioEnd& end) {
    const RadioEndText shown = TextOf(end);
    QStringList said{shown.model, shown.serial};
    // Empty parts are dropped: disk "sdb", no model, serial "AB12", added gives "sdb: AB12,
    // added"; with neither model nor serial it is "sdb: did not answer".
    said.removeAll(QString());
    QString line = shown.disk + QStringLiteral(": ");
    if (!said.isEmpty()) line += said.join(QLatin1Char(' ')) + QStringLiteral(", ");
    return line + shown.result;
}

QString RadioImportSummaryText(const RadioImportReport& report) {
    const auto added = std::ranges::count_if(report.radios, &RadioEnd::added);
    QString text =
        QStringLiteral("%1 of %2 radios were added.").arg(added).arg(report.radios.size());
    for (const RadioEnd& end : report.radios) text += QLatin1Char('\n') + RadioEndLine(end);
    return text;
}

}  // namespace tarnwick
