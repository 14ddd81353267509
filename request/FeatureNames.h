#pragma once

#include <QByteArrayView>
#include <array>

#include "request/FeatureSelection.h"

namespace tarnwick {

// The names of the feature of slot n, the one home of each.
struct FeatureName {
    const char16_t* label;    // as the dialog labels its box: "DMRA  ARC4"
    QByteArrayView column;    // a serial list's column: "dmra_arc4"
    QByteArrayView argument;  // the request tool's --features: "dmra_arc4"
};

inline constexpr std::array<FeatureName, kFeatureCount> kFeatureNames = {{
    {u"Quorin Plus", "quorin_plus", "quorin_plus"},
    {u"DMRA  ARC4", "dmra_arc4", "dmra_arc4"},
    {u"Roaming", "roaming", "roaming"},
}};

}  // namespace tarnwick
