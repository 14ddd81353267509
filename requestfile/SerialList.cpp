/*
 * Turns serial-list bytes into serials ready to add plus refused lines, and turns stored records
 * back into list text. ParseSerialList drops a leading BOM, splits the text with ReadCsv, skips a
 * first-row header and hands every other record to ParseRecord. ParseRecord decodes the first
 * field as strict UTF-8, encodes it with EncodeSerial and reads the remaining fields as feature
 * slots with ParseFeatureValue. ExportSerialList works the other way: a header row, then per
 * record a descrambled copy whose serial goes through ListSerialText and whose slots go through
 * FeatureValueText. ExportNotesText turns the counts the export keeps into notes for the user.
 */
#include "requestfile/SerialList.h"

#include <QStringDecoder>
#include <array>
#include <charconv>
#include <optional>
#include <variant>

#include "requestfile/Csv.h"

namespace tarnwick {
namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";
constexpr QByteArrayView kSerialColumn = "serial";
// Column names for feature slots in slot order, written after kSerialColumn in the export's header
// row.
constexpr std::array<QByteArrayView, kFeatureCount> kFeatureColumns = {"quorin_plus", "dmra_arc4",
                                                                       "roaming"};
constexpr QByteArrayView kYes = "yes";
constexpr QByteArrayView kNo = "no";
constexpr QByteArrayView kHexPrefix = "0x";

// The text of strict UTF-8: none for a malformed or cut-off sequence. A BOM inside is kept as
// the character it is.
std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    // Stateless keeps nothing for a later call, so a sequence cut off at the end of the field
    // counts as an error here instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// An empty field is a left-out column.
std::optional<std::uint8_t> ParseFeatureValue(QByteArrayView field, std::size_t n) {
    // Trimming lets " Yes " and "0x1f " match as well.
    const QByteArrayView value = field.trimmed();
    if (value.isEmpty() || value.compare(kNo, Qt::CaseInsensitive) == 0) return kFeatureUnset;
    // The word maps to slot n's own asked-for byte from FeatureAskedFor, so "yes" can stand for a
    // different byte in each slot.
    if (value.compare(kYes, Qt::CaseInsensitive) == 0) return FeatureAskedFor(n);
    // "0x" and one or two hex digits.
    if (value.size() <= kHexPrefix.size() || value.size() > kHexPrefix.size() + 2 ||
        value.first(kHexPrefix.size()).compare(kHexPrefix, Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const QByteArrayView digits = value.sliced(kHexPrefix.size());
    std::uint8_t byte = 0;
    const char* end = digits.data() + digits.size();
    // Base 16 takes either letter case; two digits never pass 0xFF, so no overflow. stop != end
    // catches "0x1G", where only "1" parses, and "0x-1" fails as an unsigned parse.
    const auto [stop, error] = std::from_chars(digits.data(), end, byte, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return byte;
}

std::variant<ListedSerial, ListRefusal> ParseRecord(const CsvRecord& record) {
    // The checks run in a fixed order, and the first one that fails names the refusal, so a badly
    // quoted line is reported as such even when it also has too many fields.
    if (record.malformed) return ListRefusal::BadQuoting;
    // Fewer fields are allowed: a slot whose column is left out stays at its kNoFeatures value.
    if (record.fields.size() > kSerialListFields) return ListRefusal::TooManyFields;
    const std::optional<QString> text = DecodeUtf8(record.fields.front());
    if (!text) return ListRefusal::NotUtf8;
    const auto encoded = EncodeSerial(*text);
    if (const auto* error = std::get_if<SerialEncodingError>(&encoded)) {
        // Only TooLong keeps its own reason; every other encoding error is reported as
        // NotRepresentable.
        return *error == SerialEncodingError::TooLong ? ListRefusal::TooLong
                                                      : ListRefusal::NotRepresentable;
    }
    FeatureSlots features = kNoFeatures;
    // Field n + 1 holds slot n: a record of three fields fills slots 0 and 1 and leaves the rest
    // as they are.
    for (std::size_t n = 0; n + 1 < record.fields.size(); ++n) {
        const std::optional<std::uint8_t> value = ParseFeatureValue(record.fields[n + 1], n);
        // One bad feature value refuses the whole line, serial included.
        if (!value) return ListRefusal::BadFeature;
        features[n] = *value;
    }
    return ListedSerial{record.line, std::get<SerialBytes>(encoded), features};
}

bool IsHeaderRow(const CsvRecord& record) {
    // Only an exact "serial" in any letter case counts, untrimmed; a malformed record is never
    // taken for a header.
    return !record.malformed &&
           record.fields.front().compare(kSerialColumn, Qt::CaseInsensitive) == 0;
}

}  // namespace

ParsedSerialList ParseSerialList(QByteArrayView text) {
    // The BOM is taken off the bytes before splitting, so the first field can compare equal to
    // "serial" and the serial decodes without it.
    if (text.startsWith(kBom)) text = text.sliced(kBom.size());
    const std::vector<CsvRecord> records = ReadCsv(text);
    ParsedSerialList parsed;
    parsed.serials.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Only the first record can be a header; a later "serial" line is parsed as a serial and
        // may be accepted.
        if (i == 0 && IsHeaderRow(records[i])) continue;
        auto result = ParseRecord(records[i]);
        if (auto* listed = std::get_if<ListedSerial>(&result)) {
            parsed.serials.push_back(*listed);
        } else {
            // The refusal keeps the record's starting line, the same numbering the accepted
            // serials use.
            parsed.refused.push_back({records[i].line, std::get<ListRefusal>(result)});
        }
    }
    return parsed;
}

QString FeatureValueText(std::uint8_t value, std::size_t n) {
    // Unset is checked before asked-for; any other byte is written as two upper-case hex digits,
    // e.g. 31 as "0x1F", which ParseFeatureValue reads back to 31.
    if (value == kFeatureUnset) return QString::fromLatin1(kNo);
    if (value == FeatureAskedFor(n)) return QString::fromLatin1(kYes);
    return QString::asprintf("0x%02X", value);
}

ListSerial ListSerialText(const SerialRecord& plain) {
    const std::span<const std::uint8_t> serial = SerialText(plain);
    // Equal sizes mean SerialText left no bytes out of the field; only then, and only if
    // DecodeSerial yields text, is the result exact.
    if (serial.size() == SerialField(plain).size()) {
        if (std::optional<QString> text = DecodeSerial(serial)) return {std::move(*text), true};
    }
    // Bytes that are not text, or that were cut off, fall back to the display form and are counted
    // as inexact by the export.
    return {SerialDisplayText(serial), false};
}

SerialListExport ExportSerialList(std::span<const SerialRecord> records) {
    SerialListExport exported;
    // The header is built from the same names the import compares against, so an exported list
    // re-imports with its header skipped.
    exported.text = kSerialColumn.toByteArray();
    for (const QByteArrayView column : kFeatureColumns) exported.text += ',' + column.toByteArray();
    exported.text += kCsvLineEnd;
    for (const SerialRecord& stored : records) {
        // Slot values and the serial are read from a descrambled copy; the stored record itself is
        // left as it is.
        const SerialRecord plain = DescrambleRecord(stored);
        const ListSerial serial = ListSerialText(plain);
        exported.inexact += serial.exact ? 0 : 1;
        // The serial is quoted where its text needs it; the feature values are only "yes", "no" or
        // "0xNN" and need no quoting.
        exported.text += CsvField(serial.text.toUtf8());
        for (std::size_t n = 0; n < kFeatureCount; ++n) {
            // Only the first kFeatureCount slots are written; the rest are only counted below.
            exported.text += ',' + FeatureValueText(plain[n], n).toLatin1();
        }
        exported.text += kCsvLineEnd;
        // Counted per record, not per slot, so a record with several other slots set adds one.
        exported.otherSlotsSet += OtherFeatureSlotsUnset(plain) ? 0 : 1;
    }
    return exported;
}

QString ExportNotesText(const SerialListExport& exported) {
    QStringList notes;
    // Each note is added only when its count is above zero, so an export that carried everything
    // gives an empty string.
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
