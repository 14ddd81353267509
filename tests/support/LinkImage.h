#pragma once

// Image files standing in for a radio's disk, for the radio link tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "radio/protocol/LinkSectors.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"

namespace tarnwick::test {

inline constexpr std::uint64_t kImageSectors = 64;

inline Sector SectorOf(const Bytes& image, std::uint64_t lba) {
    Sector sector{};
    if (image.size() < (lba + 1) * kSectorSize) {
        ADD_FAILURE() << "the image ends before sector " << lba;
        return sector;
    }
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

}  // namespace tarnwick::test
