/*
 * Checks frames on the wire: Rap_Command_Package must lay out the start byte, version,
 * little-endian code and payload length, the payload, a little-endian CRC-16/CCITT-FALSE and the
 * end byte. PC_RX_RAP_COMMAND_CHECK must accept such a frame only for its own code and refuse
 * every damaged, cut or misdeclared copy of it. Rap_Payload_Package joins two byte runs into one
 * payload. Both packers must refuse, writing nothing, input that does not fit kFrameBufferSize or
 * is null with a non-zero length.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string_view>
#include <vector>

#include "radio/protocol/Crc16.h"
#include "radio/protocol/FramePacker.h"
#include "support/Bytes.h"

namespace tarnwick {
namespace {

using test::Bytes;

// The high byte 0xB0 is 0x30 with its top bit set; the "reply bit missing" case below clears that
// bit.
constexpr std::uint16_t kCode = 0xB003;

// A complete frame in a buffer of exactly its own size, so a read beyond it is caught by ASan.
Bytes PackFrame(std::uint16_t code, const Bytes& payload) {
    std::array<std::uint8_t, kFrameBufferSize> buffer{};
    const std::uint16_t length = Rap_Command_Package(buffer.data(), code, payload.data(),
                                                     static_cast<std::uint16_t>(payload.size()));
    return Bytes(buffer.begin(), buffer.begin() + length);
}

Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    // Gives each position its own value, 0x41, 0x42 and so on, wrapping after 0xFF because the
    // element type is a byte.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x41});
    return bytes;
}

// Returns what the check reports: the frame's length when it is accepted and 0 when it is refused;
// the size is narrowed to the 16 bits the check takes.
std::uint16_t Check(const Bytes& received, std::uint16_t code = kCode) {
    return PC_RX_RAP_COMMAND_CHECK(received.data(), code,
                                   static_cast<std::uint16_t>(received.size()));
}

TEST(Crc16Test, MatchesCcittFalseCheckValues) {
    constexpr std::string_view kCheckInput = "123456789";
    const Bytes input(kCheckInput.begin(), kCheckInput.end());
    // 0x29B1 is the standard check value of CRC-16/CCITT-FALSE for the nine ASCII digits, and an
    // empty input leaves the initial register value 0xFFFF unchanged.
    EXPECT_EQ(Crc16CcittFalse(input), 0x29B1);
    EXPECT_EQ(Crc16CcittFalse({}), 0xFFFF);
}

TEST(FramePackerTest, IdentityQueryFramesHaveTheWireLayout) {
    // 7E, version, code LE, length 0, CRC of bytes 1-5 LE, 7E.
    EXPECT_EQ(PackFrame(0x3003, {}), (Bytes{0x7E, 0x01, 0x03, 0x30, 0x00, 0x00, 0x24, 0xE5, 0x7E}));
    // Only the code's high byte differs from the frame above, yet both CRC bytes change, so the
    // CRC covers the code field.
    EXPECT_EQ(PackFrame(0x0F03, {}), (Bytes{0x7E, 0x01, 0x03, 0x0F, 0x00, 0x00, 0xB0, 0x0C, 0x7E}));
}

TEST(FramePackerTest, PackedFramesPassTheCheckOnlyForTheirCode) {
    // Sizes are an empty payload, one byte, 256, which needs the length's high byte, and the
    // largest payload that fits: kFrameBufferSize minus the 9-byte overhead of an empty frame.
    for (const std::size_t payloadSize :
         {std::size_t{0}, std::size_t{1}, std::size_t{256}, kFrameBufferSize - kFrameOverhead}) {
        SCOPED_TRACE(payloadSize);
        const Bytes frame = PackFrame(kCode, Pattern(payloadSize));
        ASSERT_EQ(frame.size(), kFrameOverhead + payloadSize);
        // An accepted frame reports its full length, while the same bytes checked against 0x3003
        // give 0, so the code argument is really compared.
        EXPECT_EQ(Check(frame), frame.size());
        EXPECT_EQ(Check(frame, 0x3003), 0);
    }
}

TEST(FramePackerTest, AFrameShorterThanTheGivenLengthPasses) {
    Bytes received = PackFrame(kCode, Pattern(4));
    received.resize(265, 0x5A);
    // The 13-byte frame (9 bytes of overhead plus 4 of payload) sits in front of filler up to 265
    // received bytes, and the check returns 13. It takes the frame's end from its length field,
    // not from the buffer size.
    EXPECT_EQ(Check(received), 13);
}

TEST(FramePackerTest, RefusesBadFrames) {
    // A 16-byte payload gives a 25-byte frame, and each case below spoils one copy of it in a
    // single way.
    const Bytes good = PackFrame(kCode, Pattern(16));
    ASSERT_NE(Check(good), 0);
    // Writes a payload length little-endian into bytes 4 and 5, where the layout keeps it, and
    // leaves the CRC as it was.
    const auto setLengthField = [](Bytes& f, std::uint16_t n) {
        f[4] = static_cast<std::uint8_t>(n & 0xFF);
        f[5] = static_cast<std::uint8_t>(n >> 8);
    };
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"empty", [](Bytes& f) { f.clear(); }},
        {"shorter than any frame", [](Bytes& f) { f.resize(kFrameOverhead - 1); }},
        {"one byte short of its frame", [](Bytes& f) { f.pop_back(); }},
        {"truncated in the payload", [](Bytes& f) { f.resize(12); }},
        {"payload length one beyond the bytes", [&](Bytes& f) { setLengthField(f, 17); }},
        {"payload length that wraps 16 bits", [&](Bytes& f) { setLengthField(f, 0xFFFF); }},
        {"payload length one short", [&](Bytes& f) { setLengthField(f, 15); }},
        {"wrong start byte", [](Bytes& f) { f.front() = 0x7F; }},
        {"wrong end byte", [](Bytes& f) { f.back() = 0x00; }},
        {"wrong version", [](Bytes& f) { f[1] = 0x02; }},
        {"other command code", [](Bytes& f) { f[2] = 0x04; }},
        {"reply bit missing", [](Bytes& f) { f[3] = 0x30; }},
        {"flipped bit in the payload", [](Bytes& f) { f[kFramePayloadOffset + 7] ^= 0x10; }},
        {"flipped bit in the CRC low byte", [](Bytes& f) { f[f.size() - 3] ^= 0x01; }},
        {"flipped bit in the CRC high byte", [](Bytes& f) { f[f.size() - 2] ^= 0x80; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = good;
        c.spoil(frame);
        // Asks the vector to drop spare capacity, so that a read past the spoiled frame's last
        // byte falls outside its allocation, where the sanitizers see it.
        frame.shrink_to_fit();
        EXPECT_EQ(Check(frame), 0);
    }
}

TEST(FramePackerTest, PayloadPackageLaysDataThenExtra) {
    std::array<std::uint8_t, kFrameBufferSize> work{};
    const Bytes data{1, 2, 3};
    const Bytes extra{9, 8};
    EXPECT_EQ(Rap_Payload_Package(work.data(), data.data(), 3, extra.data(), 2), 5);
    // Five bytes are written and reported; the sixth keeps the zero it was initialised with, so
    // nothing is written past them.
    EXPECT_EQ(Bytes(work.begin(), work.begin() + 6), (Bytes{1, 2, 3, 9, 8, 0}));

    // Null pointers are accepted when their length is 0, and the result is just the other part.
    EXPECT_EQ(Rap_Payload_Package(work.data(), nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(Rap_Payload_Package(work.data(), nullptr, 0, extra.data(), 2), 2);
    EXPECT_EQ(Bytes(work.begin(), work.begin() + 2), (Bytes{9, 8}));
}

TEST(FramePackerTest, RefusesWhatDoesNotFitOrIsMissing) {
    std::array<std::uint8_t, kFrameBufferSize> buffer{};
    const Bytes big(kFrameBufferSize, 0x11);
    constexpr auto kMaxPayload = static_cast<std::uint16_t>(kFrameBufferSize - kFrameOverhead);
    // Data plus extra come to one byte more than the largest payload, so the whole request is
    // refused rather than cut.
    EXPECT_EQ(Rap_Payload_Package(buffer.data(), big.data(), kMaxPayload, big.data(), 1), 0);
    EXPECT_EQ(Rap_Payload_Package(buffer.data(), nullptr, 1, nullptr, 0), 0);
    EXPECT_EQ(Rap_Command_Package(buffer.data(), kCode, big.data(), kMaxPayload + 1), 0);
    // A null payload with a non-zero length is refused by the frame packer as well.
    EXPECT_EQ(Rap_Command_Package(buffer.data(), kCode, nullptr, 1), 0);
    // The buffer is still all zero, so none of the refusals above wrote anything into it.
    EXPECT_EQ(buffer, (std::array<std::uint8_t, kFrameBufferSize>{}));
}

}  // namespace
}  // namespace tarnwick
