#pragma once

#include <cstdint>
#include <span>

namespace tarnwick {

// CRC-32 as IEEE 802.3 and zlib's crc32 define it: reflected polynomial 0xEDB88320, initial value
// and final XOR 0xFFFFFFFF. "123456789" gives 0xCBF43926.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
