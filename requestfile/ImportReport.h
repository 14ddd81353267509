#pragma once

#include <QString>
#include <vector>

#include "request/Request.h"

namespace tarnwick {

// Why a line of a serial list was not added.
enum class ListRefusal {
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

struct RefusedLine {
    int line;
    ListRefusal reason;

    bool operator==(const RefusedLine&) const = default;
};

// What the import of a serial list into a request did.
struct ImportReport {
    int added = 0;
    std::vector<RefusedLine> refused;  // in line order
    bool tooLarge = false;             // the list was refused whole for its size: nothing added
};

// The reason in a few words, for a line of a report: "duplicate serial number".
QString ListRefusalText(ListRefusal reason);

// The refusal for a serial Request::add did not add (any result but Added).
ListRefusal ListRefusalOf(Request::AddResult result);

// The summary the dialog shows after an import: how many serials were added, and the first
// twenty refused lines with their reasons, then how many more there were.
QString ImportSummaryText(const ImportReport& report);

}  // namespace tarnwick
