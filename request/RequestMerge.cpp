/*
 * Merges a request file's records into the open request through Request::addAll, then sorts the
 * per-record results into a count added and a list of dropped record numbers.
 */
#include "request/RequestMerge.h"

#include "request/FeatureSelection.h"

namespace tarnwick {

MergeReport MergeRequest(Request& into, const RequestTable& from) {
    MergeReport report;
    // The plain records hold the serial bytes the new serials point into.
    std::vector<SerialRecord> plain;
    // plain must live until addAll returns, because each NewSerial's span points into it.
    plain.reserve(from.count());
    for (const SerialRecord& stored : from.records()) plain.push_back(DescrambleRecord(stored));
    std::vector<Request::NewSerial> serials;
    serials.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        serials.push_back({SerialField(plain[i]), FeatureSlotsOf(from.records()[i])});
        report.otherSlotsSet += OtherFeatureSlotsUnset(plain[i]) ? 0 : 1;
    }
    const std::vector<Request::AddResult> results = into.addAll(serials);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == Request::AddResult::Added) {
            ++report.added;
        } else {
            // Results follow record order, so index 0 is record 1.
            report.dropped.push_back({static_cast<int>(i) + 1, results[i]});
        }
    }
    return report;
}

}  // namespace tarnwick
