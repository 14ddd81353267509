#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/SerialEncoding.h"

namespace tarnwick {

// Why a line of a serial list was not added: the first six when the line is read into a row, the
// last three when the row is added to a request.
enum class RowRefusal {
    BadQuoting,        // a quoted field that never closes, or text after a closing quote
    TooManyFields,     // more than the serial and the three features
    NotUtf8,           // the serial is not UTF-8 text
    TooLong,           // the serial takes more than the 16 bytes of the serial field
    NotRepresentable,  // characters the locale's encoding cannot hold
    BadFeature,        // a feature value other than yes, no or 0xNN
    Empty,             // refused by Request::add from here on
    Duplicate,
    Full,
};

struct RefusedRow {
    int line;
    RowRefusal reason;

    bool operator==(const RefusedRow&) const = default;
};

// A line of a list read into what Request::add takes: the serial as typed text converts to bytes.
struct ListRow {
    int line;
    SerialBytes serial;
    FeatureSlots features;
};

// A list read into rows (seriallist/ListFormat.h describes a list).
struct ListRows {
    std::vector<ListRow> rows;        // in line order
    std::vector<RefusedRow> refused;  // the lines that hold no serial and features, in order
};

ListRows ReadListRows(QByteArrayView list);

// The reason in a few words, for a line of a report: "duplicate serial number".
QString RowRefusalText(RowRefusal reason);

}  // namespace tarnwick
