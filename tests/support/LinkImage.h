#pragma once

// Image files standing in for a radio's disk, for the radio link tests.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "radio/protocol/LinkSectors.h"

namespace tarnwick::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint64_t kImageSectors = 64;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline Sector SectorOf(const Bytes& image, std::uint64_t lba) {
    Sector sector{};
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(lba * kSectorSize);
    std::copy(begin, begin + static_cast<std::ptrdiff_t>(kSectorSize), sector.begin());
    return sector;
}

inline Sector ReadSector(const std::string& path, std::uint64_t lba) {
    return SectorOf(ReadBytes(path), lba);
}

// Writes one sector in place, as a radio would while the link has the image open.
inline void WriteSector(const std::string& path, std::uint64_t lba, const Sector& sector) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(lba * kSectorSize));
    file.write(reinterpret_cast<const char*>(sector.data()),
               static_cast<std::streamsize>(sector.size()));
}

// A zero-filled image whose descriptor sector marks it as a radio.
inline Bytes RadioImage() {
    Bytes image(kImageSectors * kSectorSize);
    const Sector descriptor = MakeDescriptor();
    std::copy(descriptor.begin(), descriptor.end(),
              image.begin() + static_cast<std::ptrdiff_t>(kDescriptorLba * kSectorSize));
    return image;
}

inline Sector Envelope(std::uint32_t sequence, const Bytes& frame) {
    return EncodeEnvelope(sequence, frame).value();
}

// Polls condition until it holds or limit has passed; the result of its last evaluation.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return static_cast<bool>(condition());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tarnwick::test
