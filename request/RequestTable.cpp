#include "request/RequestTable.h"

#include <algorithm>
#include <cassert>

namespace tarnwick {

bool RequestTable::append(const SerialRecord& stored) {
    if (full()) {
        return false;
    }
    slots_[count_++] = stored;
    return true;
}

void RequestTable::remove(int row) {
    const int n = count_;
    assert(row >= 0 && row < n);
    if (row < 0 || row >= n) {
        return;
    }
    if (row == n - 1) {
        slots_[row] = SerialRecord{};
    } else {
        // The old last slot keeps its bytes: it lies at count() afterwards and is not part of the
        // request, but the file still carries all 1000 slots as they are.
        std::copy(slots_.begin() + row + 1, slots_.begin() + n, slots_.begin() + row);
    }
    --count_;
}

void RequestTable::store(int index, const SerialRecord& stored) {
    assert(index >= 0 && index < kRequestCapacity);
    if (index < 0 || index >= kRequestCapacity) {
        return;
    }
    slots_[index] = stored;
}

void RequestTable::clear() {
    count_ = 0;
    slots_.fill(SerialRecord{});
}

void RequestTable::load(std::uint16_t count,
                        std::span<const SerialRecord, kRequestCapacity> slots) {
    assert(count <= kRequestCapacity);
    // The slots are never read past their end, whatever count the caller passes.
    count_ = std::min(count, kRequestCapacity);
    std::ranges::copy(slots, slots_.begin());
}

}  // namespace tarnwick
