#include "request/SerialEncoding.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <optional>

namespace tarnwick {
namespace {

// Appends the multibyte form of one character; the end of the text is the character 0, whose
// form is the shift reset the encoding may need followed by a terminator that is not appended.
std::optional<SerialEncodingError> AppendEncoded(SerialBytes& out, wchar_t character,
                                                 std::mbstate_t& state) {
    char encoded[MB_LEN_MAX];
    std::size_t length = std::wcrtomb(encoded, character, &state);
    if (length == static_cast<std::size_t>(-1)) {
        return SerialEncodingError::NotRepresentable;
    }
    if (character == L'\0') {
        --length;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!out.push(static_cast<std::uint8_t>(encoded[i]))) {
            return SerialEncodingError::TooLong;
        }
    }
    return std::nullopt;
}

}  // namespace

bool SerialBytes::push(std::uint8_t byte) {
    if (size_ == bytes_.size()) {
        return false;
    }
    bytes_[size_++] = byte;
    return true;
}

std::variant<SerialBytes, SerialEncodingError> EncodeSerial(QStringView text) {
    SerialBytes out;
    std::mbstate_t state{};
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Zero fills the rest of the serial field, so it cannot be part of a serial. A lone
        // surrogate is no character at all.
        if (code == 0 || QChar::isSurrogate(code)) {
            return SerialEncodingError::NotRepresentable;
        }
        if (const auto error = AppendEncoded(out, static_cast<wchar_t>(code), state)) {
            return *error;
        }
    }
    if (const auto error = AppendEncoded(out, L'\0', state)) {
        return *error;
    }
    return out;
}

std::optional<QString> DecodeSerial(std::span<const std::uint8_t> serial) {
    QString text;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < serial.size();) {
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, reinterpret_cast<const char*>(serial.data() + i),
                         serial.size() - i, &state);
        // 0: a zero byte; -1: an invalid sequence; -2: a sequence cut off at the end.
        if (length == 0 || length == static_cast<std::size_t>(-1) ||
            length == static_cast<std::size_t>(-2)) {
            return std::nullopt;
        }
        const auto code = static_cast<char32_t>(character);
        if (code > QChar::LastValidCodePoint || QChar::isSurrogate(code)) {
            return std::nullopt;
        }
        text.append(QChar::fromUcs4(code));
        i += length;
    }
    // Only a text that converts back to the same bytes will do: a decoder may take sequences
    // that its encoder writes otherwise.
    const auto encoded = EncodeSerial(text);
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
