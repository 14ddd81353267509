#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick {

// Frame: 0x7E, version 0x01, command code (u16 LE), payload length n (u16 LE), n payload bytes,
// CRC-16/CCITT-FALSE of bytes 1 .. 5+n (u16 LE), 0x7E.
inline constexpr std::size_t kFrameBufferSize = 4096;
inline constexpr std::size_t kFrameOverhead = 9;
inline constexpr std::size_t kFramePayloadOffset = 6;
inline constexpr std::uint8_t kFrameFlag = 0x7E;
inline constexpr std::uint8_t kFrameVersion = 0x01;

// Lays data then extra one after the other into work (kFrameBufferSize bytes) and returns the
// payload length; returns 0 when they would not fit a frame or a block with a length is null.
std::uint16_t Rap_Payload_Package(std::uint8_t* work, const std::uint8_t* data,
                                  std::uint16_t dataLength, const std::uint8_t* extra,
                                  std::uint16_t extraLength);

// Writes the complete frame for command with payload into frame (kFrameBufferSize bytes) and
// returns its length, 9 + payloadLength; returns 0 when the payload would not fit.
std::uint16_t Rap_Command_Package(std::uint8_t* frame, std::uint16_t command,
                                  const std::uint8_t* payload, std::uint16_t payloadLength);

// Non-zero only when the first length bytes of received hold a complete, valid frame carrying
// expectedCode; the frame's length then. The frame may end before length. Never reads beyond
// length.
std::uint16_t PC_RX_RAP_COMMAND_CHECK(const std::uint8_t* received, std::uint16_t expectedCode,
                                      std::uint16_t length);

}  // namespace tarnwick
