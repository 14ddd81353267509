/*
 * Imports a serial list's bytes into a Request and writes the report the user sees. ImportList
 * refuses an oversized list before reading it, reads rows with ReadListRows, adds every row in one
 * addAll call, and merges the rows refused while reading with those the request refused, in line
 * order. ImportSummaryText turns the report into text: a fatal fault alone, or the count added,
 * then notes and at most twenty lines per section.
 */
#include "seriallist/ListImport.h"

#include <algorithm>
#include <cassert>

#include "seriallist/ListFormat.h"

namespace tarnwick {
namespace {

// At most this many lines are listed per section of the summary.
constexpr std::size_t kListedLines = 20;

// The first twenty of lines under heading, then how many more there were.
template <typename Line>
QString Listed(const QString& heading, const std::vector<Line>& lines,
               QString (*text)(const Line&)) {
    // An empty list adds nothing, not even its heading.
    if (lines.empty()) return {};
    QString listed = QStringLiteral("\n\n") + heading;
    const std::size_t shown = std::min(lines.size(), kListedLines);
    for (std::size_t i = 0; i < shown; ++i) listed += QLatin1Char('\n') + text(lines[i]);
    // With 25 lines, 20 are shown and "... and 5 more." follows.
    if (lines.size() > shown)
        listed += QStringLiteral("\n... and %1 more.").arg(lines.size() - shown);
    return listed;
}

QString RefusedLineText(const RefusedRow& refused) {
    return QStringLiteral("Line %1: %2").arg(refused.line).arg(RowRefusalText(refused.reason));
}

QString CheckLineText(const SerialToCheck& check) {
    return QStringLiteral("Line %1: \"%2\" %3")
        .arg(check.line)
        .arg(check.serial, RowWarningText(check.warning));
}

}  // namespace

bool ImportReport::needsAttention() const {
    return tooLarge || headerFault || notUtf8 || !refused.empty() || !toCheck.empty();
}

ImportReport ImportList(Request& request, QByteArrayView list) {
    ImportReport report;
    // The size is checked before any row is read; a report that is too large carries nothing else.
    if (list.size() > kMaxListSize) {
        report.tooLarge = true;
        return report;
    }
    ListRows read = ReadListRows(list);
    report.delimiter = read.delimiter;
    report.notUtf8 = read.notUtf8;
    report.headerFault = read.headerFault;
    std::vector<Request::NewSerial> serials;
    serials.reserve(read.rows.size());
    for (const ListRow& row : read.rows) serials.push_back({row.serial.bytes(), row.features});
    // One addAll call adds all rows; results[i] is read as the outcome for read.rows[i].
    const std::vector<Request::AddResult> results = request.addAll(serials);
    // Rows refused while reading come first and those refused by the request are appended, so the
    // stable sort by line below merges both.
    report.refused = std::move(read.refused);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ListRow& row = read.rows[i];
        if (results[i] != Request::AddResult::Added) {
            report.refused.push_back({row.line, RowRefusalOf(results[i])});
            continue;
        }
        ++report.added;
        // A warning is reported only for a row that was added; a refused row shows its refusal
        // instead.
        if (row.warning) report.toCheck.push_back({row.line, row.text, *row.warning});
    }
    std::ranges::stable_sort(report.refused, {}, &RefusedRow::line);
    return report;
}

RowRefusal RowRefusalOf(Request::AddResult result) {
    assert(result != Request::AddResult::Added);
    // Full, and Added should it ever reach here, leave the switch and give Full.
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

QString DelimiterName(char delimiter) {
    switch (delimiter) {
        case ';':
            return QStringLiteral("semicolons");
        case '\t':
            return QStringLiteral("tabs");
        default:
            // Any delimiter other than a semicolon or tab is named as commas; the summary names it
            // only when it is not a comma.
            return QStringLiteral("commas");
    }
}

QString ImportSummaryText(const ImportReport& report) {
    if (report.tooLarge) {
        return QStringLiteral("Nothing was imported: the list is larger than %1 MiB.")
            .arg(kMaxListSize >> 20);
    }
    // A header fault stops the import, so its text replaces the counts and lists.
    if (report.headerFault) {
        return QStringLiteral("Nothing was imported. ") + HeaderFaultText(*report.headerFault);
    }
    QString text = report.added == 1
                       ? QStringLiteral("1 serial number was added.")
                       : QStringLiteral("%1 serial numbers were added.").arg(report.added);
    if (report.delimiter != ',') {
        text +=
            QStringLiteral(" The list is separated by %1.").arg(DelimiterName(report.delimiter));
    }
    if (report.notUtf8) {
        text += QStringLiteral("\n\nThe list is not UTF-8 text; save it as CSV UTF-8.");
    }
    // Serials to check are listed before the refused lines.
    text += Listed(QStringLiteral("Check these serials: a spreadsheet may have changed them:"),
                   report.toCheck, &CheckLineText);
    const QString refusedHeading =
        report.refused.size() == 1
            ? QStringLiteral("1 line was not added:")
            : QStringLiteral("%1 lines were not added:").arg(report.refused.size());
    text += Listed(refusedHeading, report.refused, &RefusedLineText);
    return text;
}

}  // namespace tarnwick
