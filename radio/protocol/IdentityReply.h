#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "radio/protocol/FramePacker.h"

namespace tarnwick {

// An identity reply's payload: model name at 0-15, serial at 48-63, 256 bytes in all.
inline constexpr std::size_t kIdentityPayloadSize = 256;
inline constexpr std::size_t kIdentityModelOffset = 0;
inline constexpr std::size_t kIdentitySerialOffset = 48;
inline constexpr std::size_t kIdentityFieldSize = 16;
// A whole identity reply frame: anything shorter cannot carry the payload.
inline constexpr std::size_t kIdentityReplyFrameSize = kFrameOverhead + kIdentityPayloadSize;

using IdentityPayload = std::array<std::uint8_t, kIdentityPayloadSize>;

// The serial number a radio gave: the serial field's bytes up to its first zero byte, as they
// came (no character conversion). Never empty.
class RadioSerial {
public:
    explicit RadioSerial(std::span<const std::uint8_t> text);

    std::span<const std::uint8_t> bytes() const { return std::span(bytes_).first(size_); }

private:
    std::array<std::uint8_t, kIdentityFieldSize> bytes_{};
    std::size_t size_ = 0;
};

// Reads an identity reply frame that has passed the reply check (frame is the whole frame). The
// radio's serial when the frame carries a full identity payload, the model (up to its first zero
// byte) is exactly one of the accepted ones, and the serial field is not empty; nothing otherwise.
std::optional<RadioSerial> ParseIdentityReply(std::span<const std::uint8_t> frame);

// The model name an identity reply frame carries (up to its first zero byte), as it came; empty
// for a frame too short to carry it.
std::string IdentityModel(std::span<const std::uint8_t> frame);

// The payload a radio sends: model and serial cut to 16 bytes, zero-filled.
IdentityPayload MakeIdentityPayload(std::span<const std::uint8_t> model,
                                    std::span<const std::uint8_t> serial);

}  // namespace tarnwick
