#include "radio/protocol/IdentityReply.h"

#include <algorithm>
#include <string_view>

namespace tarnwick {
namespace {

inline constexpr std::array<std::string_view, 8> kAcceptedModels{
    "TOLVEK", "GARNEL", "FELDRAN", "QUISTOR", "MALVENT", "OSTRIKA", "PENWARD", "CARVOSK"};

inline constexpr std::size_t kModelFrameOffset = kFramePayloadOffset + kIdentityModelOffset;
inline constexpr std::size_t kSerialFrameOffset = kFramePayloadOffset + kIdentitySerialOffset;

// A field's text: its bytes up to the first zero byte, or all of them.
std::span<const std::uint8_t> FieldText(std::span<const std::uint8_t> frame, std::size_t offset) {
    const auto field = frame.subspan(offset, kIdentityFieldSize);
    return field.first(static_cast<std::size_t>(std::ranges::find(field, 0) - field.begin()));
}

// Copies the first 16 bytes of text (fewer when it is shorter) into a zero-filled field.
void PutField(IdentityPayload& payload, std::size_t offset, std::span<const std::uint8_t> text) {
    const std::size_t length = std::min(text.size(), kIdentityFieldSize);
    std::copy_n(text.begin(), length, payload.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Model names are single-byte texts, compared byte for byte, case and all.
bool IsAcceptedModel(std::span<const std::uint8_t> model) {
    const auto asByte = [](char c) { return static_cast<std::uint8_t>(c); };
    return std::ranges::any_of(kAcceptedModels, [&](std::string_view name) {
        return std::ranges::equal(model, name, {}, {}, asByte);
    });
}

}  // namespace

RadioSerial::RadioSerial(std::span<const std::uint8_t> text)
    : size_(std::min(text.size(), kIdentityFieldSize)) {
    std::copy_n(text.begin(), size_, bytes_.begin());
}

std::optional<RadioSerial> ParseIdentityReply(std::span<const std::uint8_t> frame) {
    // A frame that passed the check but carries less than a full payload would have its model or
    // serial read from the CRC, the end flag and whatever follows.
    if (frame.size() < kIdentityReplyFrameSize) {
        return std::nullopt;
    }
    const auto serial = FieldText(frame, kSerialFrameOffset);
    if (serial.empty() || !IsAcceptedModel(FieldText(frame, kModelFrameOffset))) {
        return std::nullopt;
    }
    return RadioSerial(serial);
}

std::string IdentityModel(std::span<const std::uint8_t> frame) {
    if (frame.size() < kIdentityReplyFrameSize) return {};
    const auto model = FieldText(frame, kModelFrameOffset);
    return std::string(model.begin(), model.end());
}

IdentityPayload MakeIdentityPayload(std::span<const std::uint8_t> model,
                                    std::span<const std::uint8_t> serial) {
    IdentityPayload payload{};
    PutField(payload, kIdentityModelOffset, model);
    PutField(payload, kIdentitySerialOffset, serial);
    return payload;
}

}  // namespace tarnwick
