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

bool IsValidRequestFile(std::span<const std::uint8_t> candidate) {
    if (candidate.size() != kRequestFileSize) {
        return false;
    }
    if (HeaderCount(candidate.first<kRequestHeaderSize>()) > kRequestCapacity) {
        return false;
    }
    return std::equal(kMagic.begin(), kMagic.end(), candidate.begin());
}

}  // namespace tarnwick
