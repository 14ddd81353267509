/*
 * Checks the sectors that carry frames: each Sector keeps a little-endian CRC-32 of bytes 0-507 in
 * bytes 508-511. A descriptor is eight magic bytes, a 16-bit version 1 and zero fill. An envelope
 * is four magic bytes, a 32-bit sequence, a 16-bit frame length, the frame and zero fill. Tests
 * compare built sectors with expected bytes and round-trip envelopes. They also damage single
 * copies, which IsDescriptor or DecodeEnvelope must refuse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "radio/protocol/Crc32.h"
#include "radio/protocol/LinkSectors.h"
#include "support/Bytes.h"

namespace tarnwick {
namespace {

using test::Bytes;
using test::BytesOf;

std::uint32_t StoredCrc(const Sector& sector) {
    // Bytes 508-510 are shifted as promoted ints, but byte 511 is widened first, since shifting a
    // value of 0x80 or more left by 24 would overflow an int.
    return sector[508] | sector[509] << 8 | sector[510] << 16 |
           static_cast<std::uint32_t>(sector[511]) << 24;
}

// Recomputes the CRC after a test has changed a sector on purpose.
void Reseal(Sector& sector) {
    // Covers the same 508 bytes the stored CRC is defined over, then stores it least significant
    // byte first in bytes 508-511.
    const std::uint32_t crc = Crc32(std::span(sector).first(508));
    for (std::size_t i = 0; i < 4; ++i) {
        sector[508 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

struct Damage {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;
    bool reseal;  // recompute the CRC, so only the change itself can make the sector invalid
};

// Works on a copy taken by value, so the sector passed in stays intact for the next case.
Sector Damaged(Sector sector, const Damage& damage) {
    for (const auto& [offset, value] : damage.changes) {
        sector[offset] = value;
    }
    if (damage.reseal) {
        Reseal(sector);
    }
    return sector;
}

// The identity query of command set 1 as it goes over the wire.
const Bytes kQueryFrame{0x7E, 0x01, 0x03, 0x30, 0x00, 0x00, 0x24, 0xE5, 0x7E};

TEST(Crc32Test, MatchesZlibCheckValues) {
    // These are the usual CRC-32 check values, the same zlib gives, and the CRC of no bytes is 0.
    EXPECT_EQ(Crc32(BytesOf("123456789")), 0xCBF43926U);
    EXPECT_EQ(Crc32(BytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339U);
    EXPECT_EQ(Crc32({}), 0U);
}

TEST(DescriptorTest, HasTheDocumentedLayout) {
    const Sector descriptor = MakeDescriptor();
    // Bytes 0-7 are the magic and bytes 8-9 the version 1, low byte first.
    EXPECT_EQ(Bytes(descriptor.begin(), descriptor.begin() + 10),
              (Bytes{'R', 'L', 'N', 'K', 'D', 'E', 'S', 'C', 0x01, 0x00}));
    for (std::size_t i = 10; i < 508; ++i) {
        ASSERT_EQ(descriptor[i], 0) << "byte " << i;
    }
    // Computed with zlib over bytes 0-507.
    EXPECT_EQ(StoredCrc(descriptor), 0x854CDA7BU);
    EXPECT_TRUE(IsDescriptor(descriptor));
}

TEST(DescriptorTest, RefusesDamagedOrBlankSectors) {
    // Resealed cases keep a valid CRC, so the magic or the version alone must cause the refusal;
    // version bytes 01 01 read as 257. The other cases leave the CRC stale and show that a
    // mismatch is refused.
    const Damage damages[] = {
        {"magic", {{0, 'r'}}, true},
        {"last magic byte", {{7, 'X'}}, true},
        {"version 2", {{8, 0x02}}, true},
        {"version high byte", {{9, 0x01}}, true},
        {"fill byte changed", {{100, 0x01}}, false},
        {"crc byte changed", {{511, 0x00}}, false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        EXPECT_FALSE(IsDescriptor(Damaged(MakeDescriptor(), damage)));
    }
    // An all-zero sector is refused as well.
    EXPECT_FALSE(IsDescriptor(Sector{}));
}

TEST(EnvelopeTest, HasTheDocumentedLayout) {
    const Sector envelope = EncodeEnvelope(0x01020304, kQueryFrame).value();
    // Magic, then sequence 0x01020304 as 04 03 02 01, then length 9 as 09 00, then the 9 frame
    // bytes in 10-18.
    Bytes expected{'R', 'L', 'N', 'K', 0x04, 0x03, 0x02, 0x01, 0x09, 0x00};
    expected.insert(expected.end(), kQueryFrame.begin(), kQueryFrame.end());
    EXPECT_EQ(Bytes(envelope.begin(), envelope.begin() + 19), expected);
    for (std::size_t i = 19; i < 508; ++i) {
        ASSERT_EQ(envelope[i], 0) << "byte " << i;
    }
    // Computed with zlib over bytes 0-507.
    EXPECT_EQ(StoredCrc(envelope), 0x4733263BU);
}

TEST(EnvelopeTest, RoundTripsFramesUpToTheLimit) {
    // Sizes are empty, one byte, a 265-byte reply and kMaxEnvelopeFrame. The sequence 0xFFFFFFFF
    // shows that all 32 bits survive.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{265}, kMaxEnvelopeFrame}) {
        SCOPED_TRACE(size);
        Bytes frame(size);
        for (std::size_t i = 0; i < size; ++i) {
            // A pattern unlike the zero fill, so a frame cut short or read past its length shows
            // up.
            frame[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const Sector sector = EncodeEnvelope(0xFFFFFFFF, frame).value();
        const auto envelope = DecodeEnvelope(sector);
        ASSERT_TRUE(envelope.has_value());
        EXPECT_EQ(envelope->sequence, 0xFFFFFFFFU);
        EXPECT_EQ(Bytes(envelope->frame.begin(), envelope->frame.end()), frame);
    }
    // One byte over the limit gives no sector rather than a cut frame.
    EXPECT_FALSE(EncodeEnvelope(1, Bytes(kMaxEnvelopeFrame + 1)).has_value());
}

TEST(EnvelopeTest, RefusesDamagedOrBlankSectors) {
    // 0xF1 and 0x01 make the length 0x01F1, that is 497, refused even with a valid CRC. The
    // unresealed cases, including a changed sequence, are refused on the CRC alone.
    const Damage damages[] = {
        {"magic", {{3, 'X'}}, true},
        // 497: one byte more than an envelope carries.
        {"length beyond the limit", {{8, 0xF1}, {9, 0x01}}, true},
        {"sequence changed", {{4, 0x05}}, false},
        {"frame byte changed", {{12, 0x00}}, false},
        {"fill byte changed", {{300, 0x01}}, false},
        {"crc byte changed", {{508, 0x00}}, false},
    };
    const Sector envelope = EncodeEnvelope(0x01020304, kQueryFrame).value();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        EXPECT_FALSE(DecodeEnvelope(Damaged(envelope, damage)).has_value());
    }
    // A blank sector is refused too.
    EXPECT_FALSE(DecodeEnvelope(Sector{}).has_value());
}

}  // namespace
}  // namespace tarnwick
