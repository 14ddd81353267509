#pragma once

#include <vector>

#include "request/Request.h"
#include "request/RequestTable.h"

namespace tarnwick {

// What merging one request into another did.
struct MergeReport {
    struct Dropped {
        int record;  // its number in the request merged from, from 1
        Request::AddResult reason;

        bool operator==(const Dropped&) const = default;
    };

    int added = 0;
    std::vector<Dropped> dropped;  // in record order
    // Records whose feature slots 3-15 were set: merged without them, as Request::add makes every
    // record.
    int otherSlotsSet = 0;
};

// Adds the records of from to into, in order, by the rules of Request::add: a serial into
// already holds is dropped, and so is every record once into is full. Each record keeps its whole
// serial field (bytes after a zero byte too) and its feature slots 0-2. The change is announced
// once.
MergeReport MergeRequest(Request& into, const RequestTable& from);

}  // namespace tarnwick
