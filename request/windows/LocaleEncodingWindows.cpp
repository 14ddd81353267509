#include <windows.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

#include "request/LocaleEncoding.h"

namespace tarnwick {
namespace {

// The C runtime's LC_CTYPE code page; 0 in the "C" locale, which is taken as ASCII, as on Linux.
unsigned CodePage() {
    return ___lc_codepage_func();
}

}  // namespace

void UseTheUsersEncoding() {
    DWORD codePage = 0;
    if (::GetLocaleInfoEx(
            LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
            reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)) != 0 &&
        codePage != CP_UTF8) {
        char name[16];
        std::snprintf(name, sizeof name, ".%lu", codePage);
        if (std::setlocale(LC_CTYPE, name) != nullptr) return;
    }
    std::setlocale(LC_CTYPE, "");
}

std::optional<std::string> ToLocaleBytes(QStringView text) {
    const unsigned codePage = CodePage();
    if (codePage == 0) {
        std::string out;
        for (const QChar character : text) {
            if (character.unicode() > 0x7F) return std::nullopt;
            out.push_back(static_cast<char>(character.unicode()));
        }
        return out;
    }
    if (text.isEmpty()) return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int wideLength = static_cast<int>(text.size());
    // Best fit would store another character than the one typed ("é" as "e"); where a code page
    // takes no flags (UTF-8, GB18030 and a few others) an invalid character is refused instead.
    BOOL usedDefault = FALSE;
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL* usedDefaultOut = &usedDefault;
    int length = ::WideCharToMultiByte(codePage, flags, wide, wideLength, nullptr, 0, nullptr,
                                       usedDefaultOut);
    if (length == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        flags = WC_ERR_INVALID_CHARS;
        usedDefaultOut = nullptr;
        length =
            ::WideCharToMultiByte(codePage, flags, wide, wideLength, nullptr, 0, nullptr, nullptr);
    }
    if (length == 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(codePage, flags, wide, wideLength, out.data(), length, nullptr,
                              usedDefaultOut) != length ||
        usedDefault) {
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FromLocaleBytes(std::span<const std::uint8_t> bytes) {
    const unsigned codePage = CodePage();
    const auto* narrow = reinterpret_cast<const char*>(bytes.data());
    const int narrowLength = static_cast<int>(bytes.size());
    if (codePage == 0) {
        if (std::ranges::any_of(bytes, [](std::uint8_t byte) { return byte > 0x7F; }))
            return std::nullopt;
        return QString::fromLatin1(narrow, narrowLength);
    }
    if (bytes.empty()) return QString();
    const int length =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow, narrowLength, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow, narrowLength, wide.data(),
                              length) != length) {
        return std::nullopt;
    }
    return QString::fromWCharArray(wide.data(), length);
}

}  // namespace tarnwick
