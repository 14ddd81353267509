/*
 * Computes the reflected CRC-32 at one table lookup per byte. The 256-entry table is built at
 * compile time by running each byte value through eight shift-and-XOR steps.
 */
#include "radio/protocol/Crc32.h"

#include <array>

namespace tarnwick {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? (value >> 1) ^ 0xEDB88320U : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc = kCrc32Table[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
    }
    // An empty span gives 0, because the initial value is XORed straight back out.
    return crc ^ 0xFFFFFFFFU;
}

}  // namespace tarnwick
