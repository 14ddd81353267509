#include "radio/LinkSectors.h"

#include <algorithm>
#include <string_view>

#include "radio/Crc32.h"
#include "radio/LittleEndian.h"

namespace tarnwick {
namespace {

constexpr std::string_view kDescriptorMagic = "RLNKDESC";
constexpr std::string_view kEnvelopeMagic = "RLNK";
constexpr std::size_t kCrcOffset = kSectorSize - 4;

void PutLe(Sector& sector, std::size_t offset, std::uint32_t value, std::size_t size) {
    PutLittleEndian(std::span(sector).subspan(offset, size), value);
}

std::uint32_t GetLe(const Sector& sector, std::size_t offset, std::size_t size) {
    return GetLittleEndian(std::span(sector).subspan(offset, size));
}

void PutMagic(Sector& sector, std::string_view magic) {
    std::copy(magic.begin(), magic.end(), sector.begin());
}

bool HasMagic(const Sector& sector, std::string_view magic) {
    return std::equal(magic.begin(), magic.end(), sector.begin());
}

std::uint32_t SectorCrc(const Sector& sector) {
    return Crc32(std::span(sector).first(kCrcOffset));
}

void SealSector(Sector& sector) {
    PutLe(sector, kCrcOffset, SectorCrc(sector), 4);
}

bool IsSealed(const Sector& sector) {
    return GetLe(sector, kCrcOffset, 4) == SectorCrc(sector);
}

}  // namespace

Sector MakeDescriptor() {
    Sector sector{};
    PutMagic(sector, kDescriptorMagic);
    PutLe(sector, kDescriptorMagic.size(), kDescriptorVersion, 2);
    SealSector(sector);
    return sector;
}

bool IsDescriptor(const Sector& sector) {
    return HasMagic(sector, kDescriptorMagic) &&
           GetLe(sector, kDescriptorMagic.size(), 2) == kDescriptorVersion && IsSealed(sector);
}

std::optional<Sector> EncodeEnvelope(std::uint32_t sequence, std::span<const std::uint8_t> frame) {
    if (frame.size() > kMaxEnvelopeFrame) {
        return std::nullopt;
    }
    Sector sector{};
    PutMagic(sector, kEnvelopeMagic);
    PutLe(sector, 4, sequence, 4);
    PutLe(sector, 8, static_cast<std::uint32_t>(frame.size()), 2);
    std::copy(frame.begin(), frame.end(), sector.begin() + kEnvelopeFrameOffset);
    SealSector(sector);
    return sector;
}

std::optional<Envelope> DecodeEnvelope(const Sector& sector) {
    const std::uint32_t length = GetLe(sector, 8, 2);
    if (!HasMagic(sector, kEnvelopeMagic) || length > kMaxEnvelopeFrame || !IsSealed(sector)) {
        return std::nullopt;
    }
    return Envelope{GetLe(sector, 4, 4), std::span(sector).subspan(kEnvelopeFrameOffset, length)};
}

}  // namespace tarnwick
