#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace tarnwick {

// A byte written so that a reader sees exactly which byte it is: \xNN, in capital hex digits.
QString EscapedByte(std::uint8_t byte);

// Bytes that need be no text (a radio's model or serial): printable ASCII as it is, every other
// byte, and the backslash that leads an escape, as \xNN. A tab or line break among them would
// break the line they are shown on, and a byte above ASCII would pass for a letter.
QString EscapedBytes(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
