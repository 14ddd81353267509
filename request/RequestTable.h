#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "request/SerialRecord.h"

namespace tarnwick {

inline constexpr std::uint16_t kRequestCapacity = 1000;

// The request being prepared: the record count and 1000 slots of stored records. The request file
// (requestfile/RequestFile.h) carries both as they are.
class RequestTable {
public:
    std::uint16_t count() const { return count_; }
    bool full() const { return count_ >= kRequestCapacity; }

    // All 1000 slots; those at and above count() are not part of the request.
    std::span<const SerialRecord, kRequestCapacity> slots() const { return slots_; }
    std::span<const SerialRecord> records() const { return std::span(slots_).first(count()); }

    // Stores a record in slot count() and counts it; stores nothing and returns false when full.
    bool append(const SerialRecord& stored);
    // Removes record row (0 <= row < count()): the last one is zeroed; otherwise the later ones
    // move down one slot and the old last slot keeps its bytes.
    void remove(int row);
    // Replaces the record in slot index (0 <= index < 1000).
    void store(int index, const SerialRecord& stored);
    // Count 0 and every slot byte zero.
    void clear();
    // Replaces the table with count records (at most 1000) and all 1000 slots as they are.
    void load(std::uint16_t count, std::span<const SerialRecord, kRequestCapacity> slots);

private:
    std::uint16_t count_ = 0;
    std::array<SerialRecord, kRequestCapacity> slots_{};
};

}  // namespace tarnwick
