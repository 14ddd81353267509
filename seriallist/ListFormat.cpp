#include "seriallist/ListFormat.h"

#include <charconv>

namespace tarnwick {
namespace {

constexpr QByteArrayView kYes = "yes";
constexpr QByteArrayView kNo = "no";
constexpr QByteArrayView kHexPrefix = "0x";

}  // namespace

QString FeatureValueText(std::uint8_t value, std::size_t n) {
    if (value == kFeatureUnset) return QString::fromLatin1(kNo);
    if (value == FeatureAskedFor(n)) return QString::fromLatin1(kYes);
    return QString::asprintf("0x%02X", value);
}

std::optional<std::uint8_t> ParseFeatureValue(QByteArrayView field, std::size_t n) {
    const QByteArrayView value = field.trimmed();
    if (value.isEmpty() || value.compare(kNo, Qt::CaseInsensitive) == 0) return kFeatureUnset;
    if (value.compare(kYes, Qt::CaseInsensitive) == 0) return FeatureAskedFor(n);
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

}  // namespace tarnwick
