#include "request/SerialEncoding.h"

#include <algorithm>
#include <optional>
#include <string>

#include "request/LocaleEncoding.h"

namespace tarnwick {

bool SerialBytes::push(std::uint8_t byte) {
    if (size_ == bytes_.size()) {
        return false;
    }
    bytes_[size_++] = byte;
    return true;
}

std::variant<SerialBytes, SerialEncodingError> EncodeSerial(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Zero fills the rest of the serial field, so it cannot be part of a serial. A lone
        // surrogate is no character at all.
        if (text[i].isNull()) return SerialEncodingError::NotRepresentable;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return SerialEncodingError::NotRepresentable;
        }
    }
    const std::optional<std::string> encoded = ToLocaleBytes(text);
    if (!encoded) return SerialEncodingError::NotRepresentable;
    SerialBytes out;
    for (const char byte : *encoded) {
        if (!out.push(static_cast<std::uint8_t>(byte))) return SerialEncodingError::TooLong;
    }
    return out;
}

std::optional<QString> DecodeSerial(std::span<const std::uint8_t> serial) {
    if (std::ranges::find(serial, 0) != serial.end()) return std::nullopt;
    const std::optional<QString> text = FromLocaleBytes(serial);
    if (!text) return std::nullopt;
    // Only a text that converts back to the same bytes will do: a decoder may take sequences
    // that its encoder writes otherwise.
    const auto encoded = EncodeSerial(*text);
    const auto* bytes = std::get_if<SerialBytes>(&encoded);
    if (!bytes || !std::ranges::equal(bytes->bytes(), serial)) {
        return std::nullopt;
    }
    return text;
}

QString SerialDisplayText(std::span<const std::uint8_t> serial) {
    return QString::fromLatin1(reinterpret_cast<const char*>(serial.data()),
                               static_cast<qsizetype>(serial.size()));
}

QString SerialEncodingErrorText(SerialEncodingError error) {
    switch (error) {
        case SerialEncodingError::TooLong:
            return QStringLiteral("longer than %1 bytes").arg(kSerialSize);
        case SerialEncodingError::NotRepresentable:
            break;
    }
    return QStringLiteral("characters this computer's character set cannot store");
}

}  // namespace tarnwick
