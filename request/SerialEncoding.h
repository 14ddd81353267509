#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "request/SerialRecord.h"

namespace tarnwick {

// A serial number as the bytes that go into a record's serial field.
class SerialBytes {
public:
    std::span<const std::uint8_t> bytes() const { return std::span(bytes_).first(size_); }

    // False when the field is already full.
    bool push(std::uint8_t byte);

private:
    std::array<std::uint8_t, kSerialSize> bytes_{};
    std::size_t size_ = 0;
};

enum class SerialEncodingError {
    TooLong,           // more than the 16 bytes of the serial field; never cut, a cut serial
                       // would name another radio
    NotRepresentable,  // a character the locale's encoding cannot hold, or U+0000
};

// Why a text is no serial, in a few words: "longer than 16 bytes", "characters this computer's
// character set cannot store".
QString SerialEncodingErrorText(SerialEncodingError error);

// The typed serial in the multibyte encoding of the current LC_CTYPE locale (LocaleEncoding.h).
// Empty text gives no bytes.
std::variant<SerialBytes, SerialEncodingError> EncodeSerial(QStringView text);

// The text that EncodeSerial turns into exactly serial, or none: bytes that are no text in the
// locale's encoding (a radio may report such), a zero byte, or more than 16 bytes.
std::optional<QString> DecodeSerial(std::span<const std::uint8_t> serial);

// Serial bytes for display: each byte is the Latin-1 character of its code, so bytes above 0x7F
// are shown one by one and never decoded as a multibyte character.
QString SerialDisplayText(std::span<const std::uint8_t> serial);

}  // namespace tarnwick
