#include <climits>
#include <clocale>
#include <cwchar>

#include "request/LocaleEncoding.h"

namespace tarnwick {

void UseTheUsersEncoding() {
    std::setlocale(LC_CTYPE, "");
}

std::optional<std::string> ToLocaleBytes(QStringView text) {
    std::string out;
    std::mbstate_t state{};
    char encoded[MB_LEN_MAX];
    // The character 0 ends the text: its form is the shift reset the encoding may need, followed
    // by a terminator that is not kept.
    const std::u32string characters = text.toString().toStdU32String() + U'\0';
    for (const char32_t character : characters) {
        const std::size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(character), &state);
        if (length == static_cast<std::size_t>(-1)) return std::nullopt;
        out.append(encoded, character == U'\0' ? length - 1 : length);
    }
    return out;
}

std::optional<QString> FromLocaleBytes(std::span<const std::uint8_t> bytes) {
    QString text;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < bytes.size();) {
        wchar_t character = 0;
        const std::size_t length = std::mbrtowc(
            &character, reinterpret_cast<const char*>(bytes.data() + i), bytes.size() - i, &state);
        // 0: a zero byte; -1: an invalid sequence; -2: a sequence cut off at the end.
        if (length == 0 || length == static_cast<std::size_t>(-1) ||
            length == static_cast<std::size_t>(-2)) {
            return std::nullopt;
        }
        const auto code = static_cast<char32_t>(character);
        if (code > QChar::LastValidCodePoint || QChar::isSurrogate(code)) return std::nullopt;
        text.append(QChar::fromUcs4(code));
        i += length;
    }
    return text;
}

}  // namespace tarnwick
