#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "request/RequestTable.h"

namespace tarnwick {

// The request file: a 16-byte header (UTF-16LE "SAC", a 16-bit zero, the record count as u16 LE,
// six reserved zero bytes) followed by all 1000 slots of stored records, whatever the count. The
// request image holds the same bytes in memory, so an accepted file becomes the image as it is.
inline constexpr std::size_t kRequestFileSize = 32016;
static_assert(kRequestFileSize == kRequestImageSize);

// The file's bytes for the table: the header from the magic and the table's count only (never the
// table's own header bytes), then the 1000 slots as they are.
RequestImage BuildRequestFile(const RequestTable& table);

// True when candidate is a request file: exactly 32016 bytes, a count of at most 1000, and offsets
// 0-7 holding the magic and its terminator. Any failure gives the same answer.
bool IsValidRequestFile(std::span<const std::uint8_t> candidate);

}  // namespace tarnwick
