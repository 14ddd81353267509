#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"

namespace tarnwick::test {

// A radio's identity reply frame carrying code, with the given model and serial fields.
inline std::vector<std::uint8_t> IdentityReplyFrame(std::uint16_t code,
                                                    std::span<const std::uint8_t> model,
                                                    std::span<const std::uint8_t> serial) {
    const IdentityPayload payload = MakeIdentityPayload(model, serial);
    std::array<std::uint8_t, kFrameBufferSize> frame{};
    const std::uint16_t length =
        Rap_Command_Package(frame.data(), code, payload.data(), kIdentityPayloadSize);
    return {frame.begin(), frame.begin() + length};
}

}  // namespace tarnwick::test
