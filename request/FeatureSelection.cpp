#include "request/FeatureSelection.h"

namespace tarnwick {
namespace {

// A slot value's two high bits give its state, the low six bits name the slot it belongs to.
constexpr std::uint8_t kSlotUnset = 0xFF;
constexpr std::uint8_t kStateShift = 6;
constexpr std::uint8_t kSlotNumberMask = 0x3F;
constexpr std::uint8_t kStateAsked = 1;  // asked for and changeable by the user
constexpr std::uint8_t kSlotAsked = kStateAsked << kStateShift;

std::optional<FeatureBoxState> BoxState(std::uint8_t value, std::size_t slot) {
    if (value == kSlotUnset) {
        return FeatureBoxState{.enabled = true, .checked = false};
    }
    if ((value & kSlotNumberMask) != slot) {
        return std::nullopt;
    }
    switch (value >> kStateShift) {
        case kStateAsked:
            return FeatureBoxState{.enabled = true, .checked = true};
        case 0:
            return std::nullopt;
        default:  // shown as set, not changeable by the user
            return FeatureBoxState{.enabled = false, .checked = true};
    }
}

}  // namespace

std::array<std::optional<FeatureBoxState>, kFeatureCount> FeatureBoxStates(
    const SerialRecord& stored) {
    const SerialRecord plain = DescrambleRecord(stored);
    std::array<std::optional<FeatureBoxState>, kFeatureCount> states;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        states[n] = BoxState(plain[n], n);
    }
    return states;
}

SerialRecord WithFeatures(const SerialRecord& stored,
                          const std::array<bool, kFeatureCount>& checked) {
    SerialRecord plain = DescrambleRecord(stored);
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        plain[n] = checked[n] ? static_cast<std::uint8_t>(kSlotAsked + n) : kSlotUnset;
    }
    return ScrambleRecord(plain);
}

}  // namespace tarnwick
