#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "request/Request.h"
#include "seriallist/ListRows.h"

namespace tarnwick {

// An added serial that a spreadsheet may have changed.
struct SerialToCheck {
    int line;
    QString serial;
    RowWarning warning;

    bool operator==(const SerialToCheck&) const = default;
};

// What the import of a serial list into a request did.
struct ImportReport {
    int added = 0;
    std::vector<RefusedRow> refused{};     // in line order
    std::vector<SerialToCheck> toCheck{};  // in line order
    char delimiter = ',';
    bool notUtf8 = false;
    bool tooLarge = false;  // the list was refused whole for its size: nothing added
    std::optional<HeaderFault> headerFault{};  // the list was refused whole for its header

    // True when something was refused or wants a look: the summary then warns.
    bool needsAttention() const;
};

// Adds the rows of a serial list to request in order, by the rules of Request::add, announcing
// the change once; reports each line that was not added with its reason, and each added serial
// that looks changed by a spreadsheet. A list larger than kMaxListSize is refused whole.
ImportReport ImportList(Request& request, QByteArrayView list);

// The refusal for a row Request::add did not add (any result but Added).
RowRefusal RowRefusalOf(Request::AddResult result);

// The name of a delimiter for a message: "semicolons".
QString DelimiterName(char delimiter);

// The summary the dialog shows after an import: how many serials were added, what the list is
// like, the first twenty serials to check and refused lines with their reasons, then how many
// more there were.
QString ImportSummaryText(const ImportReport& report);

}  // namespace tarnwick
