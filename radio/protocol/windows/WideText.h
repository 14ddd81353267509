/*
 * Converts paths between the protocol's UTF-8 and the UTF-16 of Windows' wide-character calls,
 * each in two passes: the first only asks for the length, the second fills a string of exactly
 * that length.
 */
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick {

// Paths travel through the protocol as UTF-8; the wide-character calls take UTF-16.

inline std::wstring Wide(const std::string& utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // A length of 0, as for empty input, gives an empty string, and the second call then writes
    // nothing.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

inline std::string Utf8(const std::wstring& wide) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

}  // namespace tarnwick
