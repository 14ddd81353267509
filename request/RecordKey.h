#pragma once

#include <array>
#include <cstdint>

#include "request/SerialRecord.h"

namespace tarnwick {

// XOR-ed over every stored record, one byte per record position. These 32 bytes are part of the
// request file format: a request can only be read by a party that uses the same bytes, so they
// must never change.
inline constexpr std::array<std::uint8_t, kRecordSize> kRecordKey = {
    0x5A, 0x93, 0x2E, 0xC7, 0x71, 0x0B, 0xE4, 0x38,  //
    0xA6, 0x1D, 0x8F, 0x52, 0xF0, 0x69, 0x34, 0xCB,  //
    0x17, 0xB8, 0x4D, 0xE2, 0x86, 0x3F, 0xD1, 0x7C,  //
    0x09, 0x9E, 0x65, 0xAB, 0x2C, 0xF5, 0x40, 0xD7,
};

}  // namespace tarnwick
