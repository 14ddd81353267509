#include "requestfile/RequestFile.h"

#include <algorithm>
#include <array>

namespace tarnwick {
namespace {

// "SAC" as UTF-16LE and the 16-bit zero that ends it: written as is, and required as is.
constexpr std::array<std::uint8_t, 8> kMagic = {0x53, 0x00, 0x41, 0x00, 0x43, 0x00, 0x00, 0x00};
constexpr std::size_t kReservedOffset = 10;

}  // namespace

RequestImage BuildRequestFile(const RequestTable& table) {
    // The table's own header carries the count; its other bytes are replaced by the magic and
    // reserved zeros.
    RequestImage file{};
    table.copyTo(file);
    std::copy(kMagic.begin(), kMagic.end(), file.begin());
    std::fill(file.begin() + kReservedOffset, file.begin() + kRequestHeaderSize, std::uint8_t{0});
    return file;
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
