#pragma once

// The multibyte encoding of the current LC_CTYPE locale, in which serials are stored: the C
// library's on Linux; on Windows the C runtime's code page (linux/ and windows/ each hold one
// implementation).

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tarnwick {

// Makes the user's encoding the one serials are stored in, as the programs do first: the
// environment's locale on Linux; on Windows the ANSI code page of the user's locale (GBK on a
// Chinese Windows), which the UTF-8 code page the programs' manifest gives their own calls does
// not change.
void UseTheUsersEncoding();

// The bytes of text, or none when a character has no form in the encoding. text holds no U+0000
// and no lone surrogate.
std::optional<std::string> ToLocaleBytes(QStringView text);

// The text of bytes, or none when they are no text in the encoding. bytes hold no zero.
std::optional<QString> FromLocaleBytes(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
