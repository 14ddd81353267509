#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "request/SerialRecord.h"

namespace tarnwick {

inline constexpr std::uint16_t kRequestCapacity = 1000;
inline constexpr std::size_t kRequestHeaderSize = 16;
inline constexpr std::size_t kRequestImageSize =
    kRequestHeaderSize + kRequestCapacity * kRecordSize;

using RequestHeader = std::array<std::uint8_t, kRequestHeaderSize>;
using RequestImage = std::array<std::uint8_t, kRequestImageSize>;

// The record count a request header holds: bytes 8-9, little-endian, not checked.
std::uint16_t HeaderCount(std::span<const std::uint8_t, kRequestHeaderSize> header);

// The request being prepared: a 16-byte header whose bytes 8-9 hold the count (little-endian),
// and 1000 slots of stored records. It is laid out like the request file, so the same store is
// also the request's image: nothing needs mirroring after a change.
class RequestTable {
public:
    std::uint16_t count() const;
    bool full() const { return count() >= kRequestCapacity; }

    const RequestHeader& header() const { return header_; }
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
    // Count 0 and every slot byte zero; the rest of the header stays.
    void clear();

    // The table in the request file's layout, and back. The caller has validated image.
    void copyTo(std::span<std::uint8_t, kRequestImageSize> image) const;
    void loadFrom(std::span<const std::uint8_t, kRequestImageSize> image);

private:
    void setCount(std::uint16_t count);

    RequestHeader header_{};
    std::array<SerialRecord, kRequestCapacity> slots_{};
};

}  // namespace tarnwick
