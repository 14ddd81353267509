#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnwick {

// The radio link talks through three 512-byte sectors of the radio's disk: the descriptor the
// radio writes to say it is one, the PC's command mailbox and the radio's reply mailbox.
inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::uint64_t kDescriptorLba = 32;
inline constexpr std::uint64_t kCommandLba = 33;
inline constexpr std::uint64_t kReplyLba = 34;

// Descriptor: "RLNKDESC", version (u16 LE) at 8-9, zero fill, CRC-32 of 0-507 at 508-511 (LE).
inline constexpr std::uint16_t kDescriptorVersion = 1;

// Envelope: "RLNK", sequence (u32 LE) at 4-7, frame length n (u16 LE) at 8-9, the frame from 10,
// zero fill, CRC-32 of 0-507 at 508-511 (LE).
inline constexpr std::size_t kEnvelopeFrameOffset = 10;
inline constexpr std::size_t kMaxEnvelopeFrame = 496;

using Sector = std::array<std::uint8_t, kSectorSize>;

Sector MakeDescriptor();
bool IsDescriptor(const Sector& sector);

// The envelope carrying frame, or nothing when the frame is longer than kMaxEnvelopeFrame.
std::optional<Sector> EncodeEnvelope(std::uint32_t sequence, std::span<const std::uint8_t> frame);

struct Envelope {
    std::uint32_t sequence;
    std::span<const std::uint8_t> frame;  // points into the decoded sector
};

// The envelope in sector, or nothing when its magic, length or CRC is wrong.
std::optional<Envelope> DecodeEnvelope(const Sector& sector);

}  // namespace tarnwick
