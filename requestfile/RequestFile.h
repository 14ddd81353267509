#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "request/RequestTable.h"

namespace tarnwick {

// The request file: a 16-byte header (UTF-16LE "SAC", a 16-bit zero, the record count as u16 LE,
// six reserved zero bytes) followed by all 1000 slots of stored records, whatever the count.
inline constexpr std::size_t kRequestHeaderSize = 16;
inline constexpr std::size_t kRequestFileSize = kRequestHeaderSize + kRequestCapacity * kRecordSize;
static_assert(kRequestFileSize == 32016);

// A request file's bytes in memory.
using RequestImage = std::array<std::uint8_t, kRequestFileSize>;

// The record count a request file's header holds, not checked.
std::uint16_t HeaderCount(std::span<const std::uint8_t, kRequestHeaderSize> header);

// The file's bytes for the table: the magic, the table's count and reserved zeros, then the 1000
// slots as they are.
RequestImage BuildRequestFile(const RequestTable& table);

// The table a request file holds: its count and its 1000 slots. The caller has checked the file
// (RequestFileRefusalOf); a count above 1000 would be taken as 1000.
RequestTable RequestTableOf(std::span<const std::uint8_t, kRequestFileSize> file);

// Why a file is not a request file: the check that refused it, in the order they run.
enum class RequestFileRefusal {
    None,
    NotOrdinaryFile,  // a folder, a device, a pipe or a socket: refused before anything is read
    Size,             // not exactly 32016 bytes
    Count,            // a record count above 1000
    Magic,            // offsets 0-7 do not hold the magic and its terminator
};

// The check that refuses a file of size bytes that starts with start (its first bytes: the whole
// file, or only its header, which is all the checks need), or None.
RequestFileRefusal RequestFileRefusalOf(std::uint64_t size, std::span<const std::uint8_t> start);

// True when candidate is a request file: exactly 32016 bytes, a count of at most 1000, and offsets
// 0-7 holding the magic and its terminator.
bool IsValidRequestFile(std::span<const std::uint8_t> candidate);

// The refusal in a few words, for a line of a report: "not 32016 bytes long".
const char* RequestFileRefusalText(RequestFileRefusal refusal);

}  // namespace tarnwick
