#include "seriallist/ListExport.h"

#include <QStringList>
#include <optional>

#include "request/FeatureSelection.h"
#include "request/SerialEncoding.h"
#include "seriallist/Csv.h"
#include "seriallist/ListFormat.h"

namespace tarnwick {

ListText ListTextOf(const SerialRecord& plain) {
    const std::span<const std::uint8_t> serial = SerialText(plain);
    if (serial.size() == SerialField(plain).size()) {
        if (std::optional<QString> text = DecodeSerial(serial)) return {std::move(*text), true};
    }
    return {SerialDisplayText(serial), false};
}

ListExport ExportList(std::span<const SerialRecord> records) {
    ListExport exported;
    exported.text = kSerialColumn.toByteArray();
    for (const QByteArrayView column : kFeatureColumns) exported.text += ',' + column.toByteArray();
    exported.text += kCsvLineEnd;
    for (const SerialRecord& stored : records) {
        const SerialRecord plain = DescrambleRecord(stored);
        const ListText serial = ListTextOf(plain);
        exported.inexact += serial.exact ? 0 : 1;
        exported.text += CsvField(serial.text.toUtf8());
        for (std::size_t n = 0; n < kFeatureCount; ++n) {
            exported.text += ',' + FeatureValueText(plain[n], n).toLatin1();
        }
        exported.text += kCsvLineEnd;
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
        notes.append(QStringLiteral("%1 serial number(s) are not text in this computer's character "
                                    "set; they are exported as the list shows them and do not "
                                    "import back to the same bytes.")
                         .arg(exported.inexact));
    }
    return notes.join(QLatin1Char('\n'));
}

}  // namespace tarnwick
