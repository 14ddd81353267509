#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/SerialEncoding.h"
#include "request/SerialRecord.h"
#include "requestfile/ImportReport.h"

namespace tarnwick {

// A serial list: CSV (RFC 4180) in UTF-8, one record a line: the serial number, then feature slots
// 0-2 as "yes" (asked for), "no" (unset) or the slot's byte as "0xNN". Written with the header row
//     serial,quorin_plus,dmra_arc4,roaming
// On import the header row (known by its first field "serial"), a BOM and the feature columns
// ("no") may be left out, so a text file with one serial number a line is a list as well.

inline constexpr std::size_t kSerialListFields = 1 + kFeatureCount;
// A larger list is refused whole: no list of 1000 serial numbers comes near it.
inline constexpr qsizetype kMaxSerialListSize = qsizetype{1} << 20;

// A record of a list, ready for Request::add: the serial as typed text converts to bytes.
struct ListedSerial {
    int line;
    SerialBytes serial;
    FeatureSlots features;
};

struct ParsedSerialList {
    std::vector<ListedSerial> serials;  // in line order
    std::vector<RefusedLine> refused;   // the lines that hold no serial and features, in order
};

ParsedSerialList ParseSerialList(QByteArrayView text);

// Feature slot n's value as a list holds it: "yes", "no" or "0xNN".
QString FeatureValueText(std::uint8_t value, std::size_t n);

struct ListSerial {
    QString text;
    bool exact;  // the text imports back to the same bytes
};

// The serial of a plain record as a list holds it: the text that converts back to the same bytes,
// else (bytes that are no text in the locale's encoding, or bytes after a zero byte, which the
// request list does not show) the serial as the request list shows it.
ListSerial ListSerialText(const SerialRecord& plain);

struct SerialListExport {
    QByteArray text;
    int otherSlotsSet = 0;  // records whose feature slots 3-15 are not all unset: not in the list
    int inexact = 0;        // serials whose text does not import back to the same bytes
};

// The list of records, header row first.
SerialListExport ExportSerialList(std::span<const SerialRecord> records);

// What an export could not carry, for the user; empty when it carried everything.
QString ExportNotesText(const SerialListExport& exported);

}  // namespace tarnwick
