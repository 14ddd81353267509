#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

#include "request/Request.h"
#include "seriallist/ListRows.h"

namespace tarnwick {

// What the import of a serial list into a request did.
struct ImportReport {
    int added = 0;
    std::vector<RefusedRow> refused;  // in line order
    bool tooLarge = false;            // the list was refused whole for its size: nothing added
};

// Adds the rows of a serial list to request in order, by the rules of Request::add, announcing
// the change once; reports each line that was not added with its reason. A list larger than
// kMaxListSize is refused whole.
ImportReport ImportList(Request& request, QByteArrayView list);

// The refusal for a row Request::add did not add (any result but Added).
RowRefusal RowRefusalOf(Request::AddResult result);

// The summary the dialog shows after an import: how many serials were added, and the first
// twenty refused lines with their reasons, then how many more there were.
QString ImportSummaryText(const ImportReport& report);

}  // namespace tarnwick
