/*
 * Packs and checks radio frames. A payload is first assembled from up to two blocks, then wrapped
 * with flags, version, code, length and CRC, and a received buffer is checked against that same
 * layout. The packer and the checker share the offsets and CRC span defined here, so the layout
 * stays in step for both directions. Failures return 0 instead of a length.
 */
#include "radio/protocol/FramePacker.h"

#include <algorithm>
#include <span>

#include "radio/protocol/Crc16.h"
#include "radio/protocol/LittleEndian.h"

namespace tarnwick {
namespace {

// 4096 minus 9 leaves 4087, so the largest frame fills the buffer exactly.
inline constexpr std::size_t kMaxPayload = kFrameBufferSize - kFrameOverhead;
inline constexpr std::size_t kVersionOffset = 1;
inline constexpr std::size_t kCodeOffset = 2;
inline constexpr std::size_t kLengthOffset = 4;
// After the payload: the CRC (2 bytes), then the closing flag.
inline constexpr std::size_t kTrailerSize = 3;

// The CRC covers version, code, length and payload: everything between the opening flag and
// the CRC itself.
std::uint16_t FrameCrc(const std::uint8_t* frame, std::size_t crcOffset) {
    // For an empty payload crcOffset is 6, so bytes 1 through 5 are covered.
    return Crc16CcittFalse(std::span(frame + kVersionOffset, crcOffset - kVersionOffset));
}

// A block may be absent only when it is empty.
bool Present(const std::uint8_t* block, std::uint16_t length) {
    return block != nullptr || length == 0;
}

}  // namespace

std::uint16_t Rap_Payload_Package(std::uint8_t* work, const std::uint8_t* data,
                                  std::uint16_t dataLength, const std::uint8_t* extra,
                                  std::uint16_t extraLength) {
    // The lengths are summed in size_t, so two large lengths cannot wrap below the limit, and a
    // total that passes fits the uint16_t return.
    const std::size_t total = std::size_t{dataLength} + extraLength;
    if (total > kMaxPayload || !Present(data, dataLength) || !Present(extra, extraLength) ||
        (work == nullptr && total != 0)) {
        return 0;
    }
    std::copy_n(data, dataLength, work);
    std::copy_n(extra, extraLength, work + dataLength);
    return static_cast<std::uint16_t>(total);
}

std::uint16_t Rap_Command_Package(std::uint8_t* frame, std::uint16_t command,
                                  const std::uint8_t* payload, std::uint16_t payloadLength) {
    if (frame == nullptr || payloadLength > kMaxPayload || !Present(payload, payloadLength)) {
        return 0;
    }
    const std::span<std::uint8_t> out(frame, kFrameBufferSize);
    frame[0] = kFrameFlag;
    frame[kVersionOffset] = kFrameVersion;
    PutLe16(out, kCodeOffset, command);
    PutLe16(out, kLengthOffset, payloadLength);
    std::copy_n(payload, payloadLength, frame + kFramePayloadOffset);
    const std::size_t crcOffset = kFramePayloadOffset + payloadLength;
    PutLe16(out, crcOffset, FrameCrc(frame, crcOffset));
    frame[crcOffset + 2] = kFrameFlag;
    // An empty payload puts the CRC at offset 6 and returns 9.
    return static_cast<std::uint16_t>(crcOffset + kTrailerSize);
}

std::uint16_t PC_RX_RAP_COMMAND_CHECK(const std::uint8_t* received, std::uint16_t expectedCode,
                                      std::uint16_t length) {
    // Each test reads only bytes that the tests before it have shown to lie within length.
    if (received == nullptr || length < kFrameOverhead) {
        return 0;
    }
    const std::span<const std::uint8_t> in(received, length);
    if (received[0] != kFrameFlag || received[kVersionOffset] != kFrameVersion ||
        GetLe16(in, kCodeOffset) != expectedCode) {
        return 0;
    }
    const std::size_t payloadLength = GetLe16(in, kLengthOffset);
    // length is at least 9 here, so the subtraction cannot wrap, and passing this test keeps the
    // closing flag at crcOffset + 2 within length.
    if (payloadLength > length - kFrameOverhead) {
        return 0;
    }
    const std::size_t crcOffset = kFramePayloadOffset + payloadLength;
    if (received[crcOffset + 2] != kFrameFlag ||
        GetLe16(in, crcOffset) != FrameCrc(received, crcOffset)) {
        return 0;
    }
    // Bytes after the closing flag are ignored: an empty-payload frame in a 265-byte poll yields
    // 9.
    return static_cast<std::uint16_t>(crcOffset + kTrailerSize);
}

}  // namespace tarnwick
