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
// On import the header row, a BOM and the feature columns ("no") may be left out, so a text file
// with one serial number a line is a list as well. A header row names its columns in any order;
// the fields may be separated by commas, semicolons or tabs, as spreadsheets write them.

inline constexpr std::size_t kListFields = 1 + kFeatureCount;
// The list's fields in the order a list without a header row gives them: the serial, then
// feature slot n in field 1 + n.
inline constexpr std::size_t kSerialField = 0;
// A larger list is refused whole: no list of 1000 serial numbers comes near it.
inline constexpr qsizetype kMaxListSize = qsizetype{1} << 20;

// The feature columns are named by kFeatureNames.
inline constexpr QByteArrayView kSerialColumn = "serial";

// The field a header row's name stands for (kSerialField, or 1 + n for feature slot n): the names
// Tarnwick writes and the window's labels, in any letter case, with spaces or underscores;
// "Serial", "Serial number(s)" and "Serial No" all name the serial. None for any other name.
std::optional<std::size_t> FieldNamed(QByteArrayView name);

// Feature slot n's value as a list holds it: "yes", "no" or "0xNN".
QString FeatureValueText(std::uint8_t value, std::size_t n);

// Feature slot n's value from a list's field, in any letter case: yes, true and 1 ask for the
// feature, no, false and 0 leave it unset, 0xNN is the slot's byte; an empty field is a left-out
// column. None for a value a list cannot hold.
std::optional<std::uint8_t> ParseFeatureValue(QByteArrayView field, std::size_t n);

// A serial as a CSV cell that a spreadsheet shows as text: one beginning with =, +, - or @ (after
// any quote marks) would be taken for a formula, and gets a leading quote mark, which spreadsheets
// hide. UnprotectedCell takes exactly that mark off again.
QByteArray ProtectedCell(QByteArrayView serial);
QByteArrayView UnprotectedCell(QByteArrayView cell);

}  // namespace tarnwick
