/*
 * Reads and writes feature slots 0-2 of serial records, always on the descrambled form. Each
 * function descrambles the stored record and works on the plain bytes; when it changes them, it
 * scrambles the result again. BoxState maps one plain slot value to a check box state, and
 * FeaturesAskedFor builds the slot values that ticked boxes ask for. WithFeatureSlots writes those
 * values back while every other byte stays.
 */
#include "request/FeatureSelection.h"

#include <algorithm>

namespace tarnwick {
namespace {

// A slot value's two high bits give its state, the low six bits name the slot it belongs to.
constexpr std::uint8_t kStateShift = 6;
constexpr std::uint8_t kSlotNumberMask = 0x3F;
constexpr std::uint8_t kStateAsked = 1;  // asked for and changeable by the user
// Ties the asked-for state to FeatureAskedFor: slot 0 asked for is 0x40, state 1 in the high bits.
static_assert(FeatureAskedFor(0) == kStateAsked << kStateShift);

std::optional<FeatureBoxState> BoxState(std::uint8_t value, std::size_t slot) {
    // Checked first: 0xFF would otherwise fail the slot-number test below and read as unknown.
    if (value == kFeatureUnset) {
        return FeatureBoxState{.enabled = true, .checked = false};
    }
    // A value naming another slot is unknown here, so the box keeps its state; 0x41 passes in slot
    // 1 but not in slot 0.
    if ((value & kSlotNumberMask) != slot) {
        return std::nullopt;
    }
    // 0x41 gives state 1, enabled and checked; 0x82 gives state 2, checked but locked; 0x01 gives
    // state 0, unknown.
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

FeatureSlots FeatureSlotsOf(const SerialRecord& stored) {
    const SerialRecord plain = DescrambleRecord(stored);
    FeatureSlots slots{};
    std::copy_n(plain.begin(), kFeatureCount, slots.begin());
    return slots;
}

bool OtherFeatureSlotsUnset(const SerialRecord& plain) {
    return std::all_of(plain.begin() + kFeatureCount, plain.begin() + kFeatureSlotCount,
                       [](std::uint8_t slot) { return slot == kFeatureUnset; });
}

SerialRecord WithFeatureSlots(const SerialRecord& stored, const FeatureSlots& slots) {
    SerialRecord plain = DescrambleRecord(stored);
    std::copy(slots.begin(), slots.end(), plain.begin());
    return ScrambleRecord(plain);
}

FeatureSlots FeaturesAskedFor(const std::array<bool, kFeatureCount>& checked) {
    FeatureSlots slots = kNoFeatures;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        if (checked[n]) slots[n] = FeatureAskedFor(n);
    }
    return slots;
}

SerialRecord WithFeatures(const SerialRecord& stored,
                          const std::array<bool, kFeatureCount>& checked) {
    return WithFeatureSlots(stored, FeaturesAskedFor(checked));
}

}  // namespace tarnwick
