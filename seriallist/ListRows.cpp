#include "seriallist/ListRows.h"

#include <QStringDecoder>
#include <optional>
#include <variant>

#include "request/RequestTable.h"
#include "seriallist/Csv.h"
#include "seriallist/ListFormat.h"

namespace tarnwick {
namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

// The text of strict UTF-8: none for a malformed or cut-off sequence. A BOM inside is kept as
// the character it is.
std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::variant<ListRow, RowRefusal> ReadRow(const CsvRecord& record) {
    if (record.malformed) return RowRefusal::BadQuoting;
    if (record.fields.size() > kListFields) return RowRefusal::TooManyFields;
    const std::optional<QString> text = DecodeUtf8(record.fields.front());
    if (!text) return RowRefusal::NotUtf8;
    const auto encoded = EncodeSerial(*text);
    if (const auto* error = std::get_if<SerialEncodingError>(&encoded)) {
        return *error == SerialEncodingError::TooLong ? RowRefusal::TooLong
                                                      : RowRefusal::NotRepresentable;
    }
    FeatureSlots features = kNoFeatures;
    for (std::size_t n = 0; n + 1 < record.fields.size(); ++n) {
        const std::optional<std::uint8_t> value = ParseFeatureValue(record.fields[n + 1], n);
        if (!value) return RowRefusal::BadFeature;
        features[n] = *value;
    }
    return ListRow{record.line, std::get<SerialBytes>(encoded), features};
}

bool IsHeaderRow(const CsvRecord& record) {
    return !record.malformed &&
           record.fields.front().compare(kSerialColumn, Qt::CaseInsensitive) == 0;
}

}  // namespace

ListRows ReadListRows(QByteArrayView list) {
    if (list.startsWith(kBom)) list = list.sliced(kBom.size());
    const std::vector<CsvRecord> records = ReadCsv(list);
    ListRows read;
    read.rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 0 && IsHeaderRow(records[i])) continue;
        auto result = ReadRow(records[i]);
        if (auto* row = std::get_if<ListRow>(&result)) {
            read.rows.push_back(*row);
        } else {
            read.refused.push_back({records[i].line, std::get<RowRefusal>(result)});
        }
    }
    return read;
}

QString RowRefusalText(RowRefusal reason) {
    switch (reason) {
        case RowRefusal::BadQuoting:
            return QStringLiteral("a quote that does not close, or text after a closing quote");
        case RowRefusal::TooManyFields:
            return QStringLiteral("more than %1 fields").arg(kListFields);
        case RowRefusal::NotUtf8:
            return QStringLiteral("not UTF-8 text");
        case RowRefusal::TooLong:
            return QStringLiteral("longer than %1 bytes").arg(kSerialSize);
        case RowRefusal::NotRepresentable:
            return QStringLiteral("characters this computer's character set cannot hold");
        case RowRefusal::BadFeature:
            return QStringLiteral("a feature value other than yes, no or 0xNN");
        case RowRefusal::Empty:
            return QStringLiteral("empty serial number");
        case RowRefusal::Duplicate:
            return QStringLiteral("duplicate serial number");
        case RowRefusal::Full:
            return QStringLiteral("more than %1 records").arg(kRequestCapacity);
    }
    return QStringLiteral("refused");
}

}  // namespace tarnwick
