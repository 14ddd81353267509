/*
 * Applies the rules of adding to the request's table and announces every change. Each mutating
 * method updates the table, then calls modified(), which marks the request unwritten and emits
 * changed(). append() holds the rules alone, so add() and addAll() decide when to announce.
 */
#include "request/Request.h"

#include <algorithm>

namespace tarnwick {

Request::AddResult Request::add(std::span<const std::uint8_t> serial,
                                const FeatureSlots& features) {
    const AddResult result = append(serial, features);
    // A refused serial leaves the request as it was, so nothing is marked or announced.
    if (result == AddResult::Added) modified();
    return result;
}

std::vector<Request::AddResult> Request::addAll(std::span<const NewSerial> serials) {
    std::vector<AddResult> results;
    results.reserve(serials.size());
    for (const NewSerial& s : serials) results.push_back(append(s.serial, s.features));
    if (std::ranges::find(results, AddResult::Added) != results.end()) modified();
    return results;
}

Request::AddResult Request::append(std::span<const std::uint8_t> serial,
                                   const FeatureSlots& features) {
    // Empty is reported before anything else; the record is then built, with feature slots written
    // only when any is set.
    if (serial.empty()) return AddResult::Empty;
    const SerialRecord record = features == kNoFeatures
                                    ? MakeSerialRecord(serial)
                                    : WithFeatureSlots(MakeSerialRecord(serial), features);
    // A duplicate is named as such even when the request is full.
    if (IsDuplicateSerial(record, table_.records())) return AddResult::Duplicate;
    if (!table_.append(record)) return AddResult::Full;
    return AddResult::Added;
}

void Request::setFeatures(int index, const std::array<bool, kFeatureCount>& checked) {
    // An index outside the 1000 slots is ignored with no signal; one at or above count() changes a
    // slot that is not part of the request.
    if (index < 0 || index >= kRequestCapacity) return;
    table_.store(index, WithFeatures(table_.slots()[static_cast<std::size_t>(index)], checked));
    modified();
}

void Request::remove(int row) {
    table_.remove(row);
    modified();
}

void Request::clear() {
    table_.clear();
    modified();
}

void Request::load(const RequestTable& table) {
    table_ = table;
    // The loaded table matches its file, so nothing is unwritten, yet changed() still tells views
    // to redisplay.
    unwritten_ = false;
    Q_EMIT changed();
}

void Request::modified() {
    unwritten_ = true;
    Q_EMIT changed();
}

}  // namespace tarnwick
