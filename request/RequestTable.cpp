#include "request/RequestTable.h"

#include <algorithm>
#include <cassert>

namespace tarnwick {
namespace {

constexpr std::size_t kCountOffset = 8;

}  // namespace

std::uint16_t HeaderCount(std::span<const std::uint8_t, kRequestHeaderSize> header) {
    return static_cast<std::uint16_t>(header[kCountOffset] | (header[kCountOffset + 1] << 8));
}

std::uint16_t RequestTable::count() const {
    // Only a validated image is loaded, but the slots are never read past their end whatever
    // the header holds.
    return std::min(HeaderCount(header_), kRequestCapacity);
}

void RequestTable::setCount(std::uint16_t count) {
    header_[kCountOffset] = static_cast<std::uint8_t>(count);
    header_[kCountOffset + 1] = static_cast<std::uint8_t>(count >> 8);
}

bool RequestTable::append(const SerialRecord& stored) {
    if (full()) {
        return false;
    }
    const std::uint16_t n = count();
    slots_[n] = stored;
    setCount(static_cast<std::uint16_t>(n + 1));
    return true;
}

void RequestTable::remove(int row) {
    const int n = count();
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
    setCount(static_cast<std::uint16_t>(n - 1));
}

void RequestTable::store(int index, const SerialRecord& stored) {
    assert(index >= 0 && index < kRequestCapacity);
    if (index < 0 || index >= kRequestCapacity) {
        return;
    }
    slots_[index] = stored;
}

void RequestTable::clear() {
    setCount(0);
    slots_.fill(SerialRecord{});
}

void RequestTable::copyTo(std::span<std::uint8_t, kRequestImageSize> image) const {
    const auto out = std::copy(header_.begin(), header_.end(), image.begin());
    for (std::size_t i = 0; i < kRequestCapacity; ++i) {
        std::copy(slots_[i].begin(), slots_[i].end(), out + i * kRecordSize);
    }
}

void RequestTable::loadFrom(std::span<const std::uint8_t, kRequestImageSize> image) {
    std::copy_n(image.begin(), kRequestHeaderSize, header_.begin());
    for (std::size_t i = 0; i < kRequestCapacity; ++i) {
        std::copy_n(image.begin() + kRequestHeaderSize + i * kRecordSize, kRecordSize,
                    slots_[i].begin());
    }
    assert(HeaderCount(header_) <= kRequestCapacity);
}

}  // namespace tarnwick
