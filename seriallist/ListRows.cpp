/*
 * Turns the bytes of a serial list into rows that Request::add can take, along with the lines it
 * refuses and the warnings on the rest. ReadListRows converts the list to UTF-8 and picks the
 * delimiter from the first line that holds one. It then splits records with ReadCsv, drops blank
 * ones, and reads an optional header into a map from column to field. Each remaining record then
 * goes through ReadRow, which checks quoting, extra fields, delimiter, UTF-8, invisible
 * characters, serial encoding and feature values in that order, stopping at the first refusal. The
 * last three functions word refusals, warnings and header faults for a report.
 */
#include "seriallist/ListRows.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <variant>

#include "request/AddResultText.h"
#include "request/FeatureNames.h"
#include "request/RequestTable.h"
#include "request/SerialEncoding.h"
#include "seriallist/Csv.h"
#include "seriallist/ListFormat.h"

namespace tarnwick {
namespace {

// The features as the window labels them: "Quorin Plus, DMRA  ARC4, Roaming".
QString FeatureLabels() {
    QStringList labels;
    for (const FeatureName& feature : kFeatureNames)
        labels.append(QString::fromUtf16(feature.label));
    return labels.join(QStringLiteral(", "));
}

constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";
constexpr QByteArrayView kUtf16LeBom = "\xFF\xFE";
constexpr QByteArrayView kUtf16BeBom = "\xFE\xFF";
// The delimiters spreadsheets write, the more usual first where a line holds as many of each.
constexpr std::array<char, 3> kDelimiters = {',', ';', '\t'};

// The list as UTF-8 bytes without a BOM: a UTF-16 list is converted, which loses nothing.
QByteArray Utf8Of(QByteArrayView list, bool& notText) {
    // Only a UTF-16 BOM leads to conversion, and the stateless decoder reports bad input through
    // hasError. notText is written only on this path and is left as it was otherwise.
    for (const auto& [bom, encoding] : {std::pair{kUtf16LeBom, QStringDecoder::Utf16LE},
                                        {kUtf16BeBom, QStringDecoder::Utf16BE}}) {
        if (!list.startsWith(bom)) continue;
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(list.sliced(bom.size()));
        notText = decoder.hasError();
        return text.toUtf8();
    }
    // Anything else is taken as UTF-8 as it stands; DecodeUtf8 checks each serial later, so a bad
    // line is refused alone rather than the whole list.
    return (list.startsWith(kUtf8Bom) ? list.sliced(kUtf8Bom.size()) : list).toByteArray();
}

// The delimiter of the first line that holds any (outside quotes): the one it holds most of.
char DelimiterOf(QByteArrayView text) {
    std::array<int, kDelimiters.size()> counts{};
    bool quoted = false;
    for (const char c : text) {
        // A quote toggles the state, so an escaped pair toggles twice and leaves it unchanged, and
        // a line break inside quotes does not end the line.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') {
            // A line with no delimiter is passed over and counting goes on, so "SN-1\nA;B;C\n"
            // gives a semicolon.
            if (std::ranges::any_of(counts, [](int n) { return n > 0; })) break;
            continue;
        }
        if (const auto* d = std::ranges::find(kDelimiters, c); d != kDelimiters.end())
            ++counts[static_cast<std::size_t>(d - kDelimiters.begin())];
    }
    // With no delimiter anywhere all counts are zero and the comma is chosen; for "a,b;c" the
    // counts tie at one and the comma wins as the first in kDelimiters.
    const auto most = std::ranges::max_element(counts);  // the first of equal counts
    return kDelimiters[static_cast<std::size_t>(most - counts.begin())];
}

// The text of strict UTF-8: none for a malformed or cut-off sequence. A BOM inside is kept as
// the character it is.
std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

bool IsBlank(const CsvRecord& record) {
    // A malformed record is never blank, so it stays and is refused as BadQuoting instead of being
    // dropped.
    return !record.malformed &&
           std::ranges::all_of(record.fields, [](const QByteArray& f) { return f.isEmpty(); });
}

// Control characters (a line break or tab inside quotes, binary junk) and format characters
// (zero-width space, direction overrides, a BOM between two joined lists) make a serial that
// nobody can see or type.
bool HoldsInvisible(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

// Returns the first warning that matches, in the order scientific notation, date, question mark,
// outer space. text must not be empty, because the last check reads its first and last characters.
std::optional<RowWarning> WarningOf(const QString& text) {
    static const QRegularExpression scientific(
        QStringLiteral(R"(^[+-]?\d+([.,]\d+)?[eE][+-]?\d+$)"));
    // 2025-03-04, 3/4/25, 04.03.2025, 4-Mar, 4. Mär 2025, Mar-25.
    static const QString month =
        QStringLiteral("(jan|feb|m[aä]r|apr|ma[iy]|jun|jul|aug|sep|o[ck]t|nov|de[cz])\\p{L}*\\.?");
    // The pattern has three shapes: digits in three groups such as 3/4/25, a day then a month name
    // such as 4-Mar or "4. Mär 2025", and a month name then a two-digit or 19xx/20xx year such as
    // Mar-25.
    static const QRegularExpression date(
        QStringLiteral(
            R"(^(\d{1,4}[-./]\d{1,2}[-./]\d{1,4}|\d{1,2}[-. ]{0,2}%1([-. ]\d{2,4})?|%1[-. ](\d{2}|(19|20)\d{2}))$)")
            .arg(month),
        QRegularExpression::CaseInsensitiveOption);
    if (scientific.match(text).hasMatch()) return RowWarning::ScientificNotation;
    if (date.match(text).hasMatch()) return RowWarning::DateShaped;
    if (text.contains(QLatin1Char('?'))) return RowWarning::QuestionMark;
    if (text.front().isSpace() || text.back().isSpace()) return RowWarning::OuterSpace;
    return std::nullopt;
}

// True when text only counts rows: a whole number of them, after a word such as "Total:".
bool CountsRows(const QString& text, std::size_t rows) {
    static const QRegularExpression count(QStringLiteral(R"(^\s*(\p{L}+\s*:?\s*)?(\d+)\s*$)"));
    const QRegularExpressionMatch match = count.match(text);
    // The number must equal rows exactly. For "Total: 3" under three records the second group
    // captures 3 and it matches; the word is optional, so a bare "3" counts too.
    return match.hasMatch() && match.captured(2).toULongLong() == rows;
}

// Which field of a record holds the serial (kSerialField) and each feature (1 + n), by position.
using FieldMap = std::vector<std::optional<std::size_t>>;

// Without a header the columns are taken in the list's order: the first column is field 0, the
// next field 1, and so on up to kListFields - 1.
FieldMap PositionalFields() {
    FieldMap map;
    for (std::size_t i = 0; i < kListFields; ++i) map.emplace_back(i);
    return map;
}

// A malformed first record is never taken for a header, so it reaches ReadRow and is refused
// there.
bool NamesAnyColumn(const CsvRecord& record) {
    return !record.malformed && std::ranges::any_of(record.fields, [](const QByteArray& f) {
        return FieldNamed(f).has_value();
    });
}

// The fields the header names, or why the header refuses the list. An empty name is a column
// that holds nothing Tarnwick reads.
std::variant<FieldMap, HeaderFault> FieldsNamedBy(const CsvRecord& header) {
    FieldMap map;
    std::array<bool, kListFields> named{};
    for (const QByteArray& name : header.fields) {
        // The map keeps one entry per header column, so a blank name still holds its place and
        // later columns keep their positions: "serial,,roaming" maps the middle column to nothing.
        if (name.trimmed().isEmpty()) {
            map.emplace_back();
            continue;
        }
        const std::optional<std::size_t> field = FieldNamed(name);
        // The first unknown or repeated name refuses the whole list, and names after it are not
        // looked at.
        if (!field) return HeaderFault{HeaderFault::Kind::UnknownName, QString::fromUtf8(name)};
        if (named[*field])
            return HeaderFault{HeaderFault::Kind::NameTwice, QString::fromUtf8(name)};
        named[*field] = true;
        map.push_back(field);
    }
    if (!named[kSerialField]) return HeaderFault{HeaderFault::Kind::NoSerialColumn, {}};
    return map;
}

std::variant<ListRow, RowRefusal> ReadRow(const CsvRecord& record, const FieldMap& map,
                                          char delimiter) {
    if (record.malformed) return RowRefusal::BadQuoting;
    // Fields past the mapped columns are allowed only when empty, so a line with trailing
    // delimiters such as "SN-1,yes,no,no,," is still read.
    for (std::size_t i = map.size(); i < record.fields.size(); ++i)
        if (!record.fields[i].isEmpty()) return RowRefusal::TooManyFields;
    // Columns that the record lacks, or that the map leaves out, stay as empty views and are read
    // that way below.
    std::array<QByteArrayView, kListFields> fields;
    for (std::size_t i = 0; i < std::min(map.size(), record.fields.size()); ++i)
        if (map[i]) fields[*map[i]] = record.fields[i];
    const QByteArrayView serial = UnprotectedCell(fields[kSerialField]);
    // Only a comma list whose line yields a single field is suspected: "SN-1;yes;no;no" in a list
    // found to use commas arrives whole in the serial field.
    if (delimiter == ',' && record.fields.size() == 1 &&
        (serial.contains(';') || serial.contains('\t')))
        return RowRefusal::OtherDelimiter;
    // The checks on the serial run in this order, so a serial that is both malformed UTF-8 and too
    // long is reported as NotUtf8.
    const std::optional<QString> text = DecodeUtf8(serial);
    if (!text) return RowRefusal::NotUtf8;
    if (HoldsInvisible(*text)) return RowRefusal::Invisible;
    const auto encoded = EncodeSerial(*text);
    if (const auto* error = std::get_if<SerialEncodingError>(&encoded)) {
        return *error == SerialEncodingError::TooLong ? RowRefusal::TooLong
                                                      : RowRefusal::NotRepresentable;
    }
    FeatureSlots features = kNoFeatures;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        // Each feature column is parsed with its own index n, and one bad value refuses the whole
        // row, not only that feature.
        const std::optional<std::uint8_t> value = ParseFeatureValue(fields[1 + n], n);
        if (!value) return RowRefusal::BadFeature;
        features[n] = *value;
    }
    // An empty serial gets no warning, which keeps WarningOf from reading the ends of an empty
    // string; whether it is added is left to Request::add.
    const std::optional<RowWarning> warning = text->isEmpty() ? std::nullopt : WarningOf(*text);
    return ListRow{record.line, std::get<SerialBytes>(encoded), features, *text, warning};
}

}  // namespace

ListRows ReadListRows(QByteArrayView list) {
    ListRows read;
    // The BOM is removed and any UTF-16 is converted first, so that delimiter detection and CSV
    // reading see only UTF-8 bytes.
    const QByteArray text = Utf8Of(list, read.notUtf8);
    read.delimiter = DelimiterOf(text);
    std::vector<CsvRecord> records = ReadCsv(text, read.delimiter);
    // Blank records are removed before the header test, so a list that starts with empty lines
    // still has its header recognized.
    std::erase_if(records, IsBlank);
    FieldMap map = PositionalFields();
    auto first = records.begin();
    // The first record is a header when any of its fields names a column; otherwise it is read as
    // data with the positional map.
    if (first != records.end() && NamesAnyColumn(*first)) {
        auto named = FieldsNamedBy(*first);
        if (const auto* fault = std::get_if<HeaderFault>(&named)) {
            read.headerFault = *fault;
            // A header fault refuses the list whole, and rows and refused stay empty.
            return read;
        }
        map = std::get<FieldMap>(std::move(named));
        ++first;
    }
    read.rows.reserve(records.size());
    for (auto record = first; record != records.end(); ++record) {
        auto result = ReadRow(*record, map, read.delimiter);
        if (auto* row = std::get_if<ListRow>(&result)) {
            read.rows.push_back(std::move(*row));
        } else {
            const RowRefusal reason = std::get<RowRefusal>(result);
            // notUtf8 ends up set both when a UTF-16 list failed to convert and when any row was
            // refused for its serial's bytes.
            read.notUtf8 = read.notUtf8 || reason == RowRefusal::NotUtf8;
            read.refused.push_back({record->line, reason});
        }
    }
    // A total under the list is the spreadsheet's, not a radio's.
    if (!read.rows.empty() && read.rows.back().line == records.back().line &&
        CountsRows(read.rows.back().text, records.end() - first - 1)) {
        // The last record must have become the last row, and its text must equal the number of
        // records between the header and it, refused ones included. With a header, three serials
        // and "Total: 3", records.end() - first is 4, so 3 is compared. A non-empty read.rows also
        // means records is not empty, so records.back() is safe to read.
        read.rows.back().warning = RowWarning::CountRow;
    }
    return read;
}

QString RowRefusalText(RowRefusal reason) {
    switch (reason) {
        case RowRefusal::BadQuoting:
            return QStringLiteral("a quote that does not close, or text after a closing quote");
        case RowRefusal::TooManyFields:
            return QStringLiteral("more fields than the list has columns");
        case RowRefusal::OtherDelimiter:
            return QStringLiteral(
                "separated by semicolons or tabs, not by commas like the list: probably the "
                "wrong delimiter");
        case RowRefusal::NotUtf8:
            return QStringLiteral("not UTF-8 text");
        case RowRefusal::Invisible:
            return QStringLiteral("holds a control or invisible character");
        case RowRefusal::TooLong:
            return SerialEncodingErrorText(SerialEncodingError::TooLong);
        case RowRefusal::NotRepresentable:
            return SerialEncodingErrorText(SerialEncodingError::NotRepresentable);
        case RowRefusal::BadFeature:
            return QStringLiteral("a feature value other than yes, no, true, false, 1, 0 or 0xNN");
        case RowRefusal::Empty:
            // The three refusals of Request::add take their words from AddResultText rather than
            // from a second wording here.
            return AddResultText(Request::AddResult::Empty);
        case RowRefusal::Duplicate:
            return AddResultText(Request::AddResult::Duplicate);
        case RowRefusal::Full:
            return AddResultText(Request::AddResult::Full);
    }
    // Reached only for a value outside the enumerators, since every case above returns.
    return QStringLiteral("refused");
}

QString RowWarningText(RowWarning warning) {
    switch (warning) {
        case RowWarning::ScientificNotation:
            return QStringLiteral("looks like a number in scientific notation");
        case RowWarning::DateShaped:
            return QStringLiteral("looks like a date");
        case RowWarning::QuestionMark:
            return QStringLiteral("holds \"?\", which may stand for a character that was lost");
        case RowWarning::OuterSpace:
            return QStringLiteral("begins or ends with a space");
        case RowWarning::CountRow:
            return QStringLiteral("looks like a count of the rows above it");
    }
    return QStringLiteral("may have been changed");
}

QString HeaderFaultText(const HeaderFault& fault) {
    switch (fault.kind) {
        case HeaderFault::Kind::UnknownName:
            return QStringLiteral(
                       "The header row names a column \"%1\" that is neither the serial number "
                       "nor a feature (%2).")
                .arg(fault.name, FeatureLabels());
        case HeaderFault::Kind::NameTwice:
            return QStringLiteral("The header row names the column \"%1\" twice.").arg(fault.name);
        case HeaderFault::Kind::NoSerialColumn:
            return QStringLiteral("The header row has no serial number column.");
    }
    return QStringLiteral("The header row is not understood.");
}

}  // namespace tarnwick
