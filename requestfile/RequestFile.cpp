#include "requestfile/RequestFile.h"

#include <algorithm>
#include <array>

namespace tarnwick {
namespace {

// "SAC" as UTF-16LE and the 16-bit zero that ends it: written as is, and required as is.
constexpr std::array<std::uint8_t, 8> kMagic = {0x53, 0x00, 0x41, 0x00, 0x43, 0x00, 0x00, 0x00};
// The record count, little-endian; the six bytes after it are reserved zeros.
constexpr std::size_t kCountOffset = 8;

}  // namespace

std::uint16_t HeaderCount(std::span<const std::uint8_t, kRequestHeaderSize> header) {
    return static_cast<std::uint16_t>(header[kCountOffset] | (header[kCountOffset + 1] << 8));
}

RequestImage BuildRequestFile(const RequestTable& table) {
    RequestImage file{};
    std::ranges::copy(kMagic, file.begin());
    file[kCountOffset] = static_cast<std::uint8_t>(table.count());
    file[kCountOffset + 1] = static_cast<std::uint8_t>(table.count() >> 8);
    auto out = file.begin() + kRequestHeaderSize;
    for (const SerialRecord& slot : table.slots()) out = std::ranges::copy(slot, out).out;
    return file;
}

RequestTable RequestTableOf(std::span<const std::uint8_t, kRequestFileSize> file) {
    std::array<SerialRecord, kRequestCapacity> slots;
    for (std::size_t i = 0; i < kRequestCapacity; ++i) {
        std::copy_n(file.begin() + kRequestHeaderSize + i * kRecordSize, kRecordSize,
                    slots[i].begin());
    }
    RequestTable table;
    table.load(std::min(HeaderCount(file.first<kRequestHeaderSize>()), kRequestCapacity), slots);
    return table;
}

RequestFileRefusal RequestFileRefusalOf(std::uint64_t size, std::span<const std::uint8_t> start) {
    // A file that shrank between its size and its read has no whole header.
    if (size != kRequestFileSize || start.size() < kRequestHeaderSize) {
        return RequestFileRefusal::Size;
    }
    if (HeaderCount(start.first<kRequestHeaderSize>()) > kRequestCapacity) {
        return RequestFileRefusal::Count;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), start.begin())) {
        return RequestFileRefusal::Magic;
    }
    return RequestFileRefusal::None;
}

bool IsValidRequestFile(std::span<const std::uint8_t> candidate) {
    return RequestFileRefusalOf(candidate.size(), candidate) == RequestFileRefusal::None;
}

const char* RequestFileRefusalText(RequestFileRefusal refusal) {
    switch (refusal) {
        case RequestFileRefusal::None:
            return "a request file";
        case RequestFileRefusal::NotOrdinaryFile:
            return "not an ordinary file";
        case RequestFileRefusal::Size:
            return "not 32016 bytes long";
        case RequestFileRefusal::Count:
            return "record count above 1000";
        case RequestFileRefusal::Magic:
            return "no request file magic at offsets 0-7";
    }
    return "not a request file";
}

}  // namespace tarnwick
