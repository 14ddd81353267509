#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "request/SerialRecord.h"

namespace tarnwick {

// Feature slots 0, 1 and 2 of a record each belong to one licensable feature and one check box.
inline constexpr std::size_t kFeatureCount = 3;

// The plain values of feature slots 0-2: 0xFF unset, 0x40 + n asked for, other values as the
// radio's outlet set them (0x80 + n, 0xC0 + n: the radio has the feature).
using FeatureSlots = std::array<std::uint8_t, kFeatureCount>;
inline constexpr std::uint8_t kFeatureUnset = 0xFF;
inline constexpr FeatureSlots kNoFeatures{kFeatureUnset, kFeatureUnset, kFeatureUnset};
constexpr std::uint8_t FeatureAskedFor(std::size_t n) {
    return static_cast<std::uint8_t>(0x40 + n);
}

struct FeatureBoxState {
    bool enabled;
    bool checked;

    bool operator==(const FeatureBoxState&) const = default;
};

// How each feature box shows the stored record's slot: empty where the slot holds a value the
// boxes do not know, so the box keeps what it showed before.
std::array<std::optional<FeatureBoxState>, kFeatureCount> FeatureBoxStates(
    const SerialRecord& stored);

// Feature slots 0-2 of a stored record.
FeatureSlots FeatureSlotsOf(const SerialRecord& stored);

// True when feature slots 3-15 of the plain record are all unset, as in every record Tarnwick
// makes.
bool OtherFeatureSlotsUnset(const SerialRecord& plain);

// The stored record with feature slots 0-2 set to slots; every other byte of the plain record
// stays.
SerialRecord WithFeatureSlots(const SerialRecord& stored, const FeatureSlots& slots);

// Feature slots 0-2 with feature n asked for (0x40 + n) where checked[n], unset (0xFF) otherwise:
// what ticking the feature boxes asks for.
FeatureSlots FeaturesAskedFor(const std::array<bool, kFeatureCount>& checked);

// The stored record with its feature slots 0-2 as FeaturesAskedFor(checked); every other byte of
// the plain record stays.
SerialRecord WithFeatures(const SerialRecord& stored,
                          const std::array<bool, kFeatureCount>& checked);

}  // namespace tarnwick
