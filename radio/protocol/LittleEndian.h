#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnwick {

// The radio's numbers are little-endian: least significant byte first. The caller has checked
// that offset and the number's bytes lie within bytes.
template <std::size_t Size>
std::uint32_t GetLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Size; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

template <std::size_t Size>
void PutLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < Size; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t GetLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(GetLittleEndian<2>(bytes, offset));
}
inline std::uint32_t GetLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return GetLittleEndian<4>(bytes, offset);
}
inline void PutLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    PutLittleEndian<2>(bytes, offset, value);
}
inline void PutLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    PutLittleEndian<4>(bytes, offset, value);
}

}  // namespace tarnwick
