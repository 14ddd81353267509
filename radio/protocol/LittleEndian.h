#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnwick {

// The radio's numbers are little-endian: least significant byte first. at holds 1 to 4 bytes.
inline void PutLittleEndian(std::span<std::uint8_t> at, std::uint32_t value) {
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t GetLittleEndian(std::span<const std::uint8_t> at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < at.size(); ++i) value |= std::uint32_t{at[i]} << (8 * i);
    return value;
}

}  // namespace tarnwick
