/*
 * Checks ParseIdentityReply on full identity reply frames with code 0xB003. The model field is
 * accepted only when its text up to the first zero byte equals one of the listed names exactly.
 * The serial is that field up to its first zero byte and must not be empty. Frames shorter than
 * kIdentityReplyFrameSize are refused. MakeIdentityPayload is checked from the other side: it cuts
 * each field to 16 bytes, ends it with a zero byte and leaves the rest of the payload zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"
#include "support/Bytes.h"
#include "support/IdentityFrames.h"

namespace tarnwick {
namespace {

using test::Bytes;
using test::BytesOf;

// A 265-byte identity reply frame as it lies in the receive buffer.
Bytes ReplyFrame(const Bytes& modelField, const Bytes& serialField) {
    return test::IdentityReplyFrame(0xB003, modelField, serialField);
}

TEST(IdentityReplyTest, AcceptsExactlyTheListedModels) {
    // Bytes after the first zero are ignored, while spaces, a different case, a prefix, a longer
    // text, 16 bytes with no zero or a leading zero all make the field differ from every listed
    // name.
    const struct {
        const char* name;
        Bytes modelField;
        bool accepted;
    } cases[] = {
        {"zero, then garbage", BytesOf(std::string_view("TOLVEK\0\x41\x42\xFF", 10)), true},
        {"padded with spaces", BytesOf("TOLVEK          "), false},
        {"case differs", BytesOf("Tolvek"), false},
        {"prefix of a name", BytesOf("TOLVE"), false},
        {"name with more after it", BytesOf("TOLVEKX"), false},
        {"16 non-zero bytes", BytesOf("CARVOSKCARVOSKCA"), false},
        {"empty", Bytes{}, false},
        {"zero first, a name after it", BytesOf(std::string_view("\0TOLVEK", 7)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseIdentityReply(ReplyFrame(c.modelField, BytesOf("S1"))).has_value(),
                  c.accepted);
    }

    // Each listed model name, given without padding, must be accepted.
    for (const std::string_view model :
         {"TOLVEK", "GARNEL", "FELDRAN", "QUISTOR", "MALVENT", "OSTRIKA", "PENWARD", "CARVOSK"}) {
        SCOPED_TRACE(model);
        EXPECT_TRUE(ParseIdentityReply(ReplyFrame(BytesOf(model), BytesOf("S1"))));
    }
}

TEST(IdentityReplyTest, SerialIsTheFieldUpToItsFirstZeroByteAndNeverEmpty) {
    // After a zero byte everything is dropped from the serial, here CD and 0xFF; a field that is
    // empty or starts with zero gives no result at all.
    const struct {
        const char* name;
        Bytes serialField;
        std::optional<Bytes> serial;
    } cases[] = {
        {"16 non-zero bytes", BytesOf("ABCDEFGHIJKLMNOP"), BytesOf("ABCDEFGHIJKLMNOP")},
        {"text, zero, more bytes", BytesOf(std::string_view("AB\0CD\xFF", 6)), BytesOf("AB")},
        {"zero first", BytesOf(std::string_view("\0XYZ", 4)), std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto serial = ParseIdentityReply(ReplyFrame(BytesOf("TOLVEK"), c.serialField));
        // Presence must agree before the bytes are compared, so *c.serial below is dereferenced
        // only when it holds a value.
        ASSERT_EQ(serial.has_value(), c.serial.has_value());
        if (serial) {
            EXPECT_EQ(Bytes(serial->bytes().begin(), serial->bytes().end()), *c.serial);
        }
    }
}

TEST(IdentityReplyTest, FrameShorterThanAFullIdentityReplyIsRefused) {
    const Bytes reply = ReplyFrame(BytesOf("TOLVEK"), BytesOf("ABCDEFGHIJKLMNOP"));
    ASSERT_EQ(reply.size(), kIdentityReplyFrameSize);
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{50}, std::size_t{70}, kIdentityReplyFrameSize - 1}) {
        SCOPED_TRACE(size);
        // Exactly sized, so a read beyond it is caught under the sanitizers.
        const Bytes cut(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ParseIdentityReply(cut));
    }
    // The uncut frame is accepted, so the refusals above come from the length alone.
    EXPECT_TRUE(ParseIdentityReply(reply));
}

TEST(IdentityReplyTest, PayloadCutsFieldsToSixteenBytes) {
    const IdentityPayload payload =
        MakeIdentityPayload(BytesOf("MODEL-NAME-LONGER-THAN-16"), BytesOf("SERIAL-0123456789"));
    // The model sits at offset 0: its 25 characters are cut to the first 16, and byte 16 is zero.
    const Bytes model(payload.begin(), payload.begin() + 17);
    // The serial sits at offset 48: of its 17 characters the last is dropped, and byte 64 is zero.
    const Bytes serial(payload.begin() + 48, payload.begin() + 65);
    EXPECT_EQ(model, BytesOf(std::string_view("MODEL-NAME-LONGE\0", 17)));
    EXPECT_EQ(serial, BytesOf(std::string_view("SERIAL-012345678\0", 17)));
    // From offset 65 to the end the payload is zero, so nothing of the cut serial spills over.
    EXPECT_TRUE(std::all_of(payload.begin() + 65, payload.end(), [](auto b) { return b == 0; }));
}

}  // namespace
}  // namespace tarnwick
