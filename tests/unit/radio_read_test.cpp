#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/RadioRead.h"
#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"
#include "support/Bytes.h"
#include "support/IdentityFrames.h"
#include "support/LogCapture.h"
#include "support/ScriptedLink.h"

namespace tarnwick {
namespace {

using test::Bytes;
using test::BytesOf;

Bytes IdentityReplyFrame(std::uint16_t code, std::string_view model, const Bytes& serial) {
    return test::IdentityReplyFrame(code, BytesOf(model), serial);
}

using test::ScriptedLink;
using End = RadioRead::Result::End;

// A radio that answers the query for command with a model and serial from the first poll on.
ScriptedLink::Radio Answering(std::uint16_t command, std::string_view model, Bytes serial) {
    return [=](std::uint16_t sent, int) {
        return sent == command ? IdentityReplyFrame(command | 0x8000, model, serial) : Bytes{};
    };
}

struct Session {
    // Begins a read and delivers ticks until it ends, at most limit; returns how many.
    int run(int limit = 1000) {
        read.begin(ScriptedLink::kHandle);
        return runTimer(limit);
    }
    // Delivers ticks until the read ends, at most limit; returns how many.
    int runTimer(int limit = 1000) {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            if ((result = read.tick())) return ticks;
        }
        return limit;
    }
    // The serial the read ended with, as bytes; empty when it ended without one.
    Bytes serial() const {
        if (!result || !result->serial) return {};
        const auto bytes = result->serial->bytes();
        return Bytes(bytes.begin(), bytes.end());
    }

    ScriptedLink link;
    RadioRead read{link};
    std::optional<RadioRead::Result> result;
};

const std::vector<std::uint16_t> kAllTwentySends{
    0x3003, 0x3003, 0x3103, 0x3103, 0x3203, 0x3203, 0x3303, 0x3303, 0x3503, 0x3503,
    0x3603, 0x3603, 0x3703, 0x3703, 0x3803, 0x3803, 0x0F03, 0x0F03, 0x0F03, 0x0F03};

TEST(RadioReadTest, SilentRadioGetsTwentySendsThenReadGivesUpOnTick200) {
    Session s;
    EXPECT_EQ(s.run(), 200);
    EXPECT_EQ(s.link.sent, kAllTwentySends);
    for (std::size_t i = 0; i < s.link.sentAtPoll.size(); ++i) {
        EXPECT_EQ(s.link.sentAtPoll[i], 10 * static_cast<int>(i)) << "send " << i + 1;
    }
    ASSERT_TRUE(s.result);
    EXPECT_EQ(s.result->end, End::GaveUp);
    EXPECT_EQ(s.read.stepIndex(), 1);
}

// The user sees only that nothing was added: the log says the radio never answered.
TEST(RadioReadTest, ReadThatGivesUpWritesOneLineToTheRadioLog) {
    const test::LogCapture log("tarnwick.radio");
    Session answered;
    answered.link.radio = Answering(0x3003, "GARNEL", BytesOf("SER1"));
    answered.run();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    Session silent;
    silent.run();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().contains("never answered"))
        << log.lines().front().toStdString();
}

TEST(RadioReadTest, RadioAnsweringOnlyTheLastSetIsFoundAtThe17thSend) {
    Session s;
    s.link.radio = Answering(0x0F03, "GARNEL", BytesOf("SER9"));
    EXPECT_EQ(s.run(), 161);
    EXPECT_EQ(s.link.sent.size(), 17u);
    EXPECT_EQ(s.result->end, End::SerialRead);
    EXPECT_EQ(s.serial(), BytesOf("SER9"));
    EXPECT_EQ(s.read.stepIndex(), 9);
}

TEST(RadioReadTest, ReplyIsCheckedOnTicksOneToNineOnly) {
    const struct {
        int poll;
        bool taken;
    } cases[] = {{1, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poll);
        Session s;
        const Bytes reply = IdentityReplyFrame(0xB003, "TOLVEK", BytesOf("LATE"));
        s.link.radio = [&](std::uint16_t command, int polls) {
            return command == 0x3003 && polls == c.poll ? reply : Bytes{};
        };
        s.run();
        EXPECT_EQ(s.result->end, c.taken ? End::SerialRead : End::GaveUp);
        EXPECT_EQ(s.link.sent.size(), c.taken ? 1u : 20u);
    }
}

// A reply that passes the frame check but whose payload is shorter than an identity payload
// would have its fields read from the CRC, the end flag and the zero fill.
TEST(RadioReadTest, ShortIdentityRepliesCountAsNoReply) {
    for (const std::uint16_t payload : std::initializer_list<std::uint16_t>{0, 7, 50, 255}) {
        SCOPED_TRACE(payload);
        Session s;
        // The first bytes of a real identity payload: model, then a serial at 48 and up.
        const IdentityPayload full = MakeIdentityPayload(BytesOf("TOLVEK"), BytesOf("SN"));
        s.link.radio = [&full, payload](std::uint16_t command, int) {
            Bytes frame(kFrameBufferSize);
            frame.resize(Rap_Command_Package(frame.data(), command | 0x8000, full.data(), payload));
            return frame;
        };
        EXPECT_EQ(s.run(), 200);
        EXPECT_EQ(s.result->end, End::GaveUp);
        EXPECT_EQ(s.link.sent.size(), 20u);
    }
}

TEST(RadioReadTest, RepliesOfUnlistedModelsOrWithoutASerialEndTheReadWithoutOne) {
    const struct {
        const char* name;
        const char* model;
        Bytes serial;
    } cases[] = {
        {"model in the wrong case", "tolvek", BytesOf("X1")},
        {"serial field starts with a zero byte", "TOLVEK", BytesOf(std::string_view("\0XYZ", 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.link.radio = Answering(0x3003, c.model, c.serial);
        EXPECT_EQ(s.run(), 1);
        EXPECT_EQ(s.result->end, End::NotAccepted);
        EXPECT_FALSE(s.result->serial);
    }
}

TEST(RadioReadTest, SerialIsTakenUpToItsFirstZeroByte) {
    const struct {
        const char* name;
        Bytes field;
        Bytes serial;
    } cases[] = {
        {"16 non-zero bytes", BytesOf("ABCDEFGHIJKLMNOP"), BytesOf("ABCDEFGHIJKLMNOP")},
        {"bytes after a zero", BytesOf(std::string_view("AB\0CD", 5)), BytesOf("AB")},
        {"bytes outside ASCII", Bytes{0xC4, 0xE9, 0xFF}, Bytes{0xC4, 0xE9, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.link.radio = Answering(0x3003, "PENWARD", c.field);
        s.run();
        EXPECT_EQ(s.serial(), c.serial);
    }
}

TEST(RadioReadTest, LinkIsLetGoOfWhenTheReadEndsHoweverItEnds) {
    const struct {
        const char* name;
        ScriptedLink::Radio radio;
        End end;
    } cases[] = {
        {"serial read", Answering(0x3003, "OSTRIKA", BytesOf("S1")), End::SerialRead},
        {"model not accepted", Answering(0x3003, "NOBODY", BytesOf("S1")), End::NotAccepted},
        {"gave up", [](std::uint16_t, int) { return Bytes{}; }, End::GaveUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.link.radio = c.radio;
        s.read.begin(ScriptedLink::kHandle);
        const int ticks = s.runTimer();
        EXPECT_EQ(s.result->end, c.end);
        EXPECT_EQ(s.link.closed, std::vector{ScriptedLink::kHandle});
        // Nothing reaches the link once it is let go of.
        EXPECT_EQ(s.link.polls, ticks);
    }
}

TEST(RadioReadTest, BeginDuringAReadStartsAfresh) {
    Session s;
    s.read.begin(ScriptedLink::kHandle);
    // Midway through the last turn: step 9, advance 9, one resend done, five ticks since.
    for (int tick = 0; tick < 195; ++tick) {
        ASSERT_FALSE(s.read.tick());
    }
    ASSERT_EQ(s.link.sent.size(), 20u);
    s.link.sent.clear();
    s.link.sentAtPoll.clear();

    s.read.begin(ScriptedLink::kHandle);
    EXPECT_EQ(s.read.stepIndex(), 1);
    EXPECT_EQ(s.runTimer(), 200);
    EXPECT_EQ(s.link.sent, kAllTwentySends);
    EXPECT_EQ(s.link.sentAtPoll.front(), 195);
    EXPECT_EQ(s.result->end, End::GaveUp);
}

}  // namespace
}  // namespace tarnwick
