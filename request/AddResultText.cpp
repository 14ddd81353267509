/*
 * Maps each result of Request::add to the short phrase every report shows.
 */
#include "request/AddResultText.h"

#include "request/RequestTable.h"

namespace tarnwick {

QString AddResultText(Request::AddResult result) {
    switch (result) {
        case Request::AddResult::Added:
            return QStringLiteral("added");
        case Request::AddResult::Empty:
            return QStringLiteral("empty serial number");
        case Request::AddResult::Duplicate:
            return QStringLiteral("already in the list");
        case Request::AddResult::Full:
            // Full and any unlisted value end here: "more than 1000 records", taken from
            // kRequestCapacity.
            break;
    }
    return QStringLiteral("more than %1 records").arg(kRequestCapacity);
}

}  // namespace tarnwick
