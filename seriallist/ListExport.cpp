/*
 * Writes stored records as serial-list text for export and reports what that text could not carry.
 * ListTextOf gives each serial as text, writing control and format characters and non-text bytes
 * visibly as escapes and marking such serials inexact. ExportList writes the header from
 * kFeatureNames, then per record the protected, CSV-quoted serial and its feature values, counting
 * inexact serials and records with other slots set. ExportNotesText turns those counts into notes.
 */
#include "seriallist/ListExport.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "request/FeatureNames.h"
#include "request/FeatureSelection.h"
#include "request/SerialEncoding.h"
#include "seriallist/Csv.h"
#include "seriallist/ListFormat.h"
#include "text/EscapedBytes.h"

namespace tarnwick {

namespace {

bool IsInvisible(QChar c) {
    // Control characters and format characters such as direction overrides and zero-width spaces
    // both count as invisible.
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

QString Escaped(QChar c) {
    return c.unicode() <= 0xFF ? EscapedByte(static_cast<std::uint8_t>(c.unicode()))
                               : QString::asprintf("\\u%04X", c.unicode());
}

// text with every character for which escape holds written as an escape.
template <typename Predicate>
QString Visible(const QString& text, Predicate escape) {
    QString out;
    // Only a lower bound: every escape makes the output longer than the input.
    out.reserve(text.size());
    for (const QChar c : text) out += escape(c) ? Escaped(c) : QString(c);
    return out;
}

}  // namespace

ListText ListTextOf(const SerialRecord& plain) {
    const std::span<const std::uint8_t> serial = SerialText(plain);
    if (serial.size() == SerialField(plain).size()) {
        if (std::optional<QString> text = DecodeSerial(serial)) {
            // Text with no invisible character is kept as it is and exact; otherwise it is
            // escaped, and the escapes do not import back to the same bytes.
            const bool exact = std::ranges::none_of(*text, IsInvisible);
            return {exact ? std::move(*text) : Visible(*text, IsInvisible), exact};
        }
    }
    // Each byte is its Latin-1 character here: any above ASCII would pass for a letter.
    return {Visible(SerialDisplayText(serial),
                    [](QChar c) { return IsInvisible(c) || c.unicode() > 0x7E; }),
            false};
}

ListExport ExportList(std::span<const SerialRecord> records) {
    ListExport exported;
    exported.text = kSerialColumn.toByteArray();
    // Column names come from kFeatureNames, the same table FieldNamed compares header names
    // against on import.
    for (const FeatureName& feature : kFeatureNames)
        exported.text += ',' + feature.column.toByteArray();
    exported.text += kCsvLineEnd;
    for (const SerialRecord& stored : records) {
        const SerialRecord plain = DescrambleRecord(stored);
        const ListText serial = ListTextOf(plain);
        exported.inexact += serial.exact ? 0 : 1;
        // The formula mark is added before CSV quoting, so quoting, where needed, covers the mark
        // as part of the cell.
        exported.text += CsvField(ProtectedCell(serial.text.toUtf8()));
        for (std::size_t n = 0; n < kFeatureCount; ++n) {
            exported.text += ',' + FeatureValueText(plain[n], n).toLatin1();
        }
        exported.text += kCsvLineEnd;
        // Counted per record, however many of its other slots are set.
        exported.otherSlotsSet += OtherFeatureSlotsUnset(plain) ? 0 : 1;
    }
    return exported;
}

QString ExportNotesText(const ListExport& exported) {
    QStringList notes;
    if (exported.otherSlotsSet > 0) {
        notes.append(QStringLiteral("%1 record(s) have feature slots 3-15 set, which a serial list "
                                    "does not carry; they are exported without them.")
                         .arg(exported.otherSlotsSet));
    }
    if (exported.inexact > 0) {
        // Each note is added only when its count is above zero; with both at zero the joined text
        // is empty.
        notes.append(QStringLiteral("%1 serial number(s) are not plain text in this computer's "
                                    "character set; they are exported written visibly (\\xNN) "
                                    "and do not import back to the same bytes.")
                         .arg(exported.inexact));
    }
    return notes.join(QLatin1Char('\n'));
}

}  // namespace tarnwick
