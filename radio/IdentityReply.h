#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "request/SerialRecord.h"

namespace tarnwick {

// An identity reply's payload: model name at 0-15, serial at 48-63, 256 bytes in all.
inline constexpr std::size_t kIdentityPayloadSize = 256;
inline constexpr std::size_t kIdentityModelOffset = 0;
inline constexpr std::size_t kIdentitySerialOffset = 48;
inline constexpr std::size_t kIdentityFieldSize = 16;

using IdentityPayload = std::array<std::uint8_t, kIdentityPayloadSize>;
using ReadOutSerial = std::array<std::uint8_t, kSerialSize>;

// Reads an identity reply frame that has passed the reply check: copies the serial field (frame
// bytes 54-69) into serial as it is and returns whether the model (frame bytes 6-21, up to the
// first zero byte) is exactly one of the accepted ones. False, serial untouched, when reply is
// too short to hold both fields.
bool ParseIdentityReply(std::span<const std::uint8_t> reply, ReadOutSerial& serial);

// The payload a radio sends: model and serial cut to 16 bytes, zero-filled.
IdentityPayload MakeIdentityPayload(std::span<const std::uint8_t> model,
                                    std::span<const std::uint8_t> serial);

}  // namespace tarnwick
