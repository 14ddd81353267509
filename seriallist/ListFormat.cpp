/*
 * Reads and writes the single values of a serial list: which field a header name stands for,
 * feature values in both directions, and the formula protection of serial cells. Header names and
 * feature words are matched without regard to letter case, and names also without regard to
 * underscores and spacing. ProtectedCell and UnprotectedCell share LeadingMarks and
 * LooksLikeFormula so that one undoes exactly what the other adds.
 */
#include "seriallist/ListFormat.h"

#include <QString>
#include <algorithm>
#include <charconv>

#include "request/FeatureNames.h"

namespace tarnwick {
namespace {

constexpr QByteArrayView kYes = "yes";
constexpr QByteArrayView kNo = "no";
constexpr QByteArrayView kHexPrefix = "0x";
// Every one of these words is accepted on import, but FeatureValueText writes only "yes" and "no".
constexpr std::array<QByteArrayView, 3> kYesWords = {kYes, "true", "1"};
constexpr std::array<QByteArrayView, 3> kNoWords = {kNo, "false", "0"};

constexpr char kTextMark = '\'';
// A cell starting with any of these characters is read as a formula by spreadsheets.
constexpr QByteArrayView kFormulaStarts = "=+-@";

// The names of the serial's field, lower case, one space between words.
constexpr QByteArrayView kSerialNames[] = {
    "serial", "serial number", "serial numbers", "serial number(s)", "serial no", "serial no.",
};

// name in lower case, with underscores as spaces and one space between words.
QString Normal(const QString& name) {
    // simplified trims the ends and collapses inner runs of whitespace: "Serial_Number " becomes
    // "serial number".
    return QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')).simplified().toLower();
}

bool IsOneOf(QByteArrayView value, std::span<const QByteArrayView> words) {
    return std::ranges::any_of(
        words, [value](QByteArrayView w) { return value.compare(w, Qt::CaseInsensitive) == 0; });
}

// The quote marks a cell starts with.
qsizetype LeadingMarks(QByteArrayView text) {
    qsizetype n = 0;
    while (n < text.size() && text[n] == kTextMark) ++n;
    return n;
}

bool LooksLikeFormula(QByteArrayView text) {
    const qsizetype marks = LeadingMarks(text);
    // The character after any leading marks decides; text made only of marks is no formula. "'=1"
    // has one mark and then '=', so it is.
    return marks < text.size() && kFormulaStarts.contains(text[marks]);
}

}  // namespace

std::optional<std::size_t> FieldNamed(QByteArrayView name) {
    const QString normal = Normal(QString::fromUtf8(name));
    // The normalised name goes back to UTF-8 to compare with the lower-case names in kSerialNames:
    // "Serial No." becomes "serial no." and names the serial.
    if (std::ranges::find(kSerialNames, QByteArrayView(normal.toUtf8())) != std::end(kSerialNames))
        return kSerialField;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        const FeatureName& feature = kFeatureNames[n];
        // A feature matches by its window label or its column name after the same normalising; the
        // first matching slot wins and gives field 1 + n.
        if (normal == Normal(QString::fromUtf16(feature.label)) ||
            normal == Normal(QString::fromLatin1(feature.column)))
            return 1 + n;
    }
    return std::nullopt;
}

QString FeatureValueText(std::uint8_t value, std::size_t n) {
    if (value == kFeatureUnset) return QString::fromLatin1(kNo);
    if (value == FeatureAskedFor(n)) return QString::fromLatin1(kYes);
    return QString::asprintf("0x%02X", value);
}

std::optional<std::uint8_t> ParseFeatureValue(QByteArrayView field, std::size_t n) {
    const QByteArrayView value = field.trimmed();
    // "0" and "1" are words here, checked before the hex form, so they never parse as numbers.
    if (value.isEmpty() || IsOneOf(value, kNoWords)) return kFeatureUnset;
    if (IsOneOf(value, kYesWords)) return FeatureAskedFor(n);
    // "0x" and one or two hex digits.
    if (value.size() <= kHexPrefix.size() || value.size() > kHexPrefix.size() + 2 ||
        value.first(kHexPrefix.size()).compare(kHexPrefix, Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const QByteArrayView digits = value.sliced(kHexPrefix.size());
    std::uint8_t byte = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, byte, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return byte;
}

QByteArray ProtectedCell(QByteArrayView serial) {
    // A mark goes on even when the serial already starts with marks: "'=x" becomes "''=x", which
    // UnprotectedCell turns back into "'=x".
    return LooksLikeFormula(serial) ? kTextMark + serial.toByteArray() : serial.toByteArray();
}

QByteArrayView UnprotectedCell(QByteArrayView cell) {
    // Exactly one mark comes off, and only when the rest still looks like a formula: "'abc" and
    // "=x" stay as they are.
    return LeadingMarks(cell) > 0 && LooksLikeFormula(cell) ? cell.sliced(1) : cell;
}

}  // namespace tarnwick
