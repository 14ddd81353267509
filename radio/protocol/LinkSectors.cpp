/*
 * Builds and checks the link's 512-byte sectors: the descriptor and the envelopes that carry
 * frames. Each sector starts zero-filled, begins with its magic and is sealed last with a CRC-32
 * over bytes 0-507, stored at 508. A sector that is torn, or that anything else wrote, then fails
 * its check.
 */
#include "radio/protocol/LinkSectors.h"

#include <algorithm>
#include <string_view>

#include "radio/protocol/Crc32.h"
#include "radio/protocol/LittleEndian.h"

namespace tarnwick {
namespace {

constexpr std::string_view kDescriptorMagic = "RLNKDESC";
constexpr std::string_view kEnvelopeMagic = "RLNK";
constexpr std::size_t kCrcOffset = kSectorSize - 4;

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
    PutLe32(sector, kCrcOffset, SectorCrc(sector));
}

bool IsSealed(const Sector& sector) {
    return GetLe32(sector, kCrcOffset) == SectorCrc(sector);
}

}  // namespace

Sector MakeDescriptor() {
    Sector sector{};
    PutMagic(sector, kDescriptorMagic);
    PutLe16(sector, kDescriptorMagic.size(), kDescriptorVersion);
    SealSector(sector);
    return sector;
}

bool IsDescriptor(const Sector& sector) {
    return HasMagic(sector, kDescriptorMagic) &&
           GetLe16(sector, kDescriptorMagic.size()) == kDescriptorVersion && IsSealed(sector);
}

std::optional<Sector> EncodeEnvelope(std::uint32_t sequence, std::span<const std::uint8_t> frame) {
    if (frame.size() > kMaxEnvelopeFrame) {
        return std::nullopt;
    }
    // The CRC covers every field, so sealing comes only after all of them are written.
    Sector sector{};
    PutMagic(sector, kEnvelopeMagic);
    PutLe32(sector, 4, sequence);
    // The cast cannot cut the length, since it is at most 496 here.
    PutLe16(sector, 8, static_cast<std::uint16_t>(frame.size()));
    std::copy(frame.begin(), frame.end(), sector.begin() + kEnvelopeFrameOffset);
    SealSector(sector);
    return sector;
}

std::optional<Envelope> DecodeEnvelope(const Sector& sector) {
    const std::uint16_t length = GetLe16(sector, 8);
    // With the length at most 496, the frame ends by byte 505, before the CRC.
    if (!HasMagic(sector, kEnvelopeMagic) || length > kMaxEnvelopeFrame || !IsSealed(sector)) {
        return std::nullopt;
    }
    // The frame span points into the caller's sector, which must outlive the returned envelope.
    return Envelope{GetLe32(sector, 4), std::span(sector).subspan(kEnvelopeFrameOffset, length)};
}

}  // namespace tarnwick
