/*
 * Reads and builds a radio's identity payload. ParseIdentityReply finds the model and serial at
 * fixed frame offsets, which are the payload offsets plus the payload's start in the frame.
 * MakeIdentityPayload writes the same two fields into a zeroed 256-byte payload.
 */
#include "radio/IdentityReply.h"

#include <algorithm>
#include <string_view>

#include "radio/FramePacker.h"

namespace tarnwick {
namespace {

inline constexpr std::array<std::string_view, 8> kAcceptedModels{
    "TOLVEK", "GARNEL", "FELDRAN", "QUISTOR", "MALVENT", "OSTRIKA", "PENWARD", "CARVOSK"};

// For example, with the payload starting 6 bytes in, the model sits at frame bytes 6-21, the
// serial at 54-69, and a reply needs at least 70 bytes.
inline constexpr std::size_t kModelFrameOffset = kFramePayloadOffset + kIdentityModelOffset;
inline constexpr std::size_t kSerialFrameOffset = kFramePayloadOffset + kIdentitySerialOffset;
inline constexpr std::size_t kParsedReplySize = kSerialFrameOffset + kIdentityFieldSize;
// The serial field fills ReadOutSerial exactly, so the copy in ParseIdentityReply neither overruns
// nor leaves old bytes behind.
static_assert(kIdentityFieldSize == kSerialSize);

// Copies the first 16 bytes of text (fewer when it is shorter) into a zero-filled field.
void PutField(IdentityPayload& payload, std::size_t offset, std::span<const std::uint8_t> text) {
    const std::size_t length = std::min(text.size(), kIdentityFieldSize);
    std::copy_n(text.begin(), length, payload.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Model names are single-byte texts, compared byte for byte, case and all.
bool IsAcceptedModel(std::span<const std::uint8_t> model) {
    const auto asByte = [](char c) { return static_cast<std::uint8_t>(c); };
    return std::ranges::any_of(kAcceptedModels, [&](std::string_view name) {
        // Lengths must match as well, so a prefix of an accepted name, or a longer name, is
        // refused.
        return std::ranges::equal(model, name, {}, {}, asByte);
    });
}

}  // namespace

bool ParseIdentityReply(std::span<const std::uint8_t> reply, ReadOutSerial& serial) {
    if (reply.size() < kParsedReplySize) {
        return false;
    }
    const auto serialField = reply.subspan(kSerialFrameOffset, kIdentityFieldSize);
    // The serial is copied before the model check, so it is filled even when the model is refused.
    std::ranges::copy(serialField, serial.begin());
    return IsAcceptedModel(TextBeforeZero(reply.subspan(kModelFrameOffset, kIdentityFieldSize)));
}

IdentityPayload MakeIdentityPayload(std::span<const std::uint8_t> model,
                                    std::span<const std::uint8_t> serial) {
    IdentityPayload payload{};
    PutField(payload, kIdentityModelOffset, model);
    PutField(payload, kIdentitySerialOffset, serial);
    return payload;
}

}  // namespace tarnwick
