#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "request/SerialRecord.h"

namespace tarnwick {

// Feature slots 0, 1 and 2 of a record each belong to one licensable feature and one check box.
inline constexpr std::size_t kFeatureCount = 3;

struct FeatureBoxState {
    bool enabled;
    bool checked;

    bool operator==(const FeatureBoxState&) const = default;
};

// How each feature box shows the stored record's slot: empty where the slot holds a value the
// boxes do not know, so the box keeps what it showed before.
std::array<std::optional<FeatureBoxState>, kFeatureCount> FeatureBoxStates(
    const SerialRecord& stored);

// The stored record with feature slot n asked for (0x40 + n) where checked[n], unset (0xFF)
// otherwise; every other byte of the plain record stays.
SerialRecord WithFeatures(const SerialRecord& stored,
                          const std::array<bool, kFeatureCount>& checked);

}  // namespace tarnwick
