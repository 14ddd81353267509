#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "request/FeatureSelection.h"

namespace tarnwick {

// A serial list: CSV (RFC 4180) in UTF-8, one row a line: the serial number, then feature slots
// 0-2 as "yes" (asked for), "no" (unset) or the slot's byte as "0xNN". Written with the header row
//     serial,quorin_plus,dmra_arc4,roaming
// On import the header row (known by its first field "serial"), a BOM and the feature columns
// ("no") may be left out, so a text file with one serial number a line is a list as well.

inline constexpr std::size_t kListFields = 1 + kFeatureCount;
// A larger list is refused whole: no list of 1000 serial numbers comes near it.
inline constexpr qsizetype kMaxListSize = qsizetype{1} << 20;

inline constexpr QByteArrayView kSerialColumn = "serial";
inline constexpr std::array<QByteArrayView, kFeatureCount> kFeatureColumns = {
    "quorin_plus", "dmra_arc4", "roaming"};

// Feature slot n's value as a list holds it: "yes", "no" or "0xNN".
QString FeatureValueText(std::uint8_t value, std::size_t n);

// Feature slot n's value from a list's field, in any letter case; an empty field is a left-out
// column. None for a value a list cannot hold.
std::optional<std::uint8_t> ParseFeatureValue(QByteArrayView field, std::size_t n);

}  // namespace tarnwick
