#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/FramePacker.h"
#include "radio/IdentityReply.h"
#include "radio/RadioRead.h"
#include "support/IdentityFrames.h"

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Events = std::vector<std::string>;

Bytes B(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes IdentityReplyFrame(std::uint16_t code, std::string_view model, const Bytes& serial) {
    return test::IdentityReplyFrame(code, B(model), serial);
}

// What the radio delivers on a poll, given the last command written and the polls since then
// (1 for the first); empty when nothing has come.
using Radio = std::function<Bytes(std::uint16_t command, int pollsSinceWrite)>;

// A radio that answers the query for command with a model and serial from the first poll on.
Radio Answering(std::uint16_t command, std::string_view model, Bytes serial) {
    return [=](std::uint16_t sent, int) {
        return sent == command ? IdentityReplyFrame(command | 0x8000, model, serial) : Bytes{};
    };
}

class ScriptedLink : public RadioLink {
public:
    static constexpr std::int32_t kHandle = 7;

    void Enum_MassStorage_Dev() override { ++enums; }
    std::int32_t Open_MassStorage_Dev() override {
        ++opens;
        return openResult;
    }
    int ReadMassStorage(std::int32_t handle, std::uint8_t* buffer, std::uint16_t length) override {
        EXPECT_EQ(handle, kHandle);
        EXPECT_EQ(length, RadioRead::kReplyLength);
        ++polls;
        const Bytes reply = sent.empty() ? Bytes{} : radio(sent.back(), polls - sentAtPoll.back());
        const std::size_t delivered = std::min<std::size_t>(reply.size(), length);
        std::fill_n(buffer, length, std::uint8_t{0});
        std::copy_n(reply.begin(), delivered, buffer);
        return static_cast<int>(delivered);
    }
    // Records the command of a well-formed identity query, 0 for anything else.
    int WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                         std::uint16_t length) override {
        EXPECT_EQ(handle, kHandle);
        const bool query = length == kFrameOverhead;
        const std::uint16_t code =
            query ? static_cast<std::uint16_t>(buffer[2] | buffer[3] << 8) : std::uint16_t{0};
        const bool valid = query && PC_RX_RAP_COMMAND_CHECK(buffer, code, length) != 0;
        sent.push_back(valid ? code : std::uint16_t{0});
        sentAtPoll.push_back(polls);
        return length;
    }

    std::int32_t openResult = kHandle;
    Radio radio = [](std::uint16_t, int) { return Bytes{}; };
    int enums = 0;
    int opens = 0;
    int polls = 0;
    std::vector<std::uint16_t> sent;
    std::vector<int> sentAtPoll;
};

class FakeHost : public RadioReadHost {
public:
    std::uint16_t requestCount() const override {
        return static_cast<std::uint16_t>(filled + records.size());
    }
    bool isDuplicate(const SerialRecord& stored) const override {
        return std::ranges::find(records, stored) != records.end();
    }
    void appendRecord(const SerialRecord& stored) override {
        records.push_back(stored);
        events.push_back("append");
    }
    void startTimer() override {
        timerRunning = true;
        events.push_back("start timer");
    }
    void stopTimer() override {
        timerRunning = false;
        events.push_back("stop timer");
    }
    void setReadEnabled(bool enabled) override {
        events.push_back(enabled ? "read on" : "read off");
    }
    void showNoLink() override { events.push_back("no link"); }
    void showDuplicate() override { events.push_back("duplicate"); }
    void showTableFull() override { events.push_back("table full"); }

    std::uint16_t filled = 0;  // records there before the test's own
    std::vector<SerialRecord> records;
    Events events;
    bool timerRunning = false;
};

struct Session {
    // Delivers ticks while the timer runs, at most limit; returns how many.
    int runTimer(int limit = 1000) {
        int ticks = 0;
        while (host.timerRunning && ticks < limit) {
            read.tick();
            ++ticks;
        }
        return ticks;
    }

    ScriptedLink link;
    FakeHost host;
    RadioRead read{link, host};
};

const std::vector<std::uint16_t> kAllTwentySends{
    0x3003, 0x3003, 0x3103, 0x3103, 0x3203, 0x3203, 0x3303, 0x3303, 0x3503, 0x3503,
    0x3603, 0x3603, 0x3703, 0x3703, 0x3803, 0x3803, 0x0F03, 0x0F03, 0x0F03, 0x0F03};

TEST(RadioReadTest, SilentRadioGetsTwentySendsThenReadGivesUpOnTick200) {
    Session s;
    s.read.start();
    EXPECT_EQ(s.runTimer(), 200);
    EXPECT_EQ(s.link.sent, kAllTwentySends);
    for (std::size_t i = 0; i < s.link.sentAtPoll.size(); ++i) {
        EXPECT_EQ(s.link.sentAtPoll[i], 10 * static_cast<int>(i)) << "send " << i + 1;
    }
    EXPECT_EQ(s.host.events, (Events{"read off", "start timer", "stop timer", "read on"}));
    EXPECT_EQ(s.read.stepIndex(), 1);
    EXPECT_EQ(s.link.enums, 1);
    EXPECT_EQ(s.link.opens, 1);
}

TEST(RadioReadTest, RadioAnsweringOnlyTheLastSetIsFoundAtThe17thSend) {
    Session s;
    s.link.radio = Answering(0x0F03, "GARNEL", B("SER9"));
    s.read.start();
    EXPECT_EQ(s.runTimer(), 161);
    EXPECT_EQ(s.link.sent.size(), 17u);
    EXPECT_EQ(s.host.records, std::vector{MakeSerialRecord(B("SER9"))});
    EXPECT_EQ(s.host.events,
              (Events{"read off", "start timer", "stop timer", "append", "read on"}));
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
        const Bytes reply = IdentityReplyFrame(0xB003, "TOLVEK", B("LATE"));
        s.link.radio = [&](std::uint16_t command, int polls) {
            return command == 0x3003 && polls == c.poll ? reply : Bytes{};
        };
        s.read.start();
        s.runTimer();
        EXPECT_EQ(s.host.records.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(s.link.sent.size(), c.taken ? 1u : 20u);
    }
}

TEST(RadioReadTest, ReplyOfAnUnlistedModelEndsTheReadWithNothingShown) {
    Session s;
    s.link.radio = Answering(0x3003, "tolvek", B("X1"));
    s.read.start();
    EXPECT_EQ(s.runTimer(), 1);
    EXPECT_TRUE(s.host.records.empty());
    EXPECT_EQ(s.host.events, (Events{"read off", "start timer", "stop timer", "read on"}));
}

TEST(RadioReadTest, SerialIsTakenUpToItsFirstZeroByte) {
    const struct {
        const char* name;
        Bytes field;
        Bytes serial;
    } cases[] = {
        {"16 non-zero bytes", B("ABCDEFGHIJKLMNOP"), B("ABCDEFGHIJKLMNOP")},
        {"zero first", B(std::string_view("\0XYZ", 4)), Bytes{}},
        {"bytes after a zero", B(std::string_view("AB\0CD", 5)), B("AB")},
        {"bytes outside ASCII", Bytes{0xC4, 0xE9, 0xFF}, Bytes{0xC4, 0xE9, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.link.radio = Answering(0x3003, "PENWARD", c.field);
        s.read.start();
        s.runTimer();
        EXPECT_EQ(s.host.records, std::vector{MakeSerialRecord(c.serial)});
    }
}

TEST(RadioReadTest, SerialReadTwiceShowsDuplicateTheSecondTime) {
    Session s;
    s.link.radio = Answering(0x3003, "OSTRIKA", B("TWICE"));
    s.read.start();
    s.runTimer();
    s.host.events.clear();
    s.read.start();
    s.runTimer();
    EXPECT_EQ(s.host.records.size(), 1u);
    EXPECT_EQ(s.host.events,
              (Events{"read off", "start timer", "stop timer", "duplicate", "read on"}));
}

TEST(RadioReadTest, ReplyArrivingWhenTheTableHasFilledUpIsNotStored) {
    Session s;
    s.link.radio = [](std::uint16_t command, int polls) {
        return command == 0x3003 && polls == 3 ? IdentityReplyFrame(0xB003, "QUISTOR", B("LAST"))
                                               : Bytes{};
    };
    s.read.start();
    s.host.filled = 1000;  // Add was used while the read ran
    s.runTimer();
    EXPECT_TRUE(s.host.records.empty());
    EXPECT_EQ(s.host.events,
              (Events{"read off", "start timer", "stop timer", "table full", "read on"}));
}

TEST(RadioReadTest, ReadWithATableOf1000RecordsOpensNoLink) {
    Session s;
    s.host.filled = 1000;
    s.read.start();
    EXPECT_EQ(s.link.enums, 0);
    EXPECT_EQ(s.link.opens, 0);
    EXPECT_TRUE(s.link.sent.empty());
    EXPECT_TRUE(s.host.events.empty());
}

TEST(RadioReadTest, LinkThatCannotBeOpenedShowsNoLinkAndStartsNoTimer) {
    Session s;
    s.link.openResult = RadioLink::kNoLink;
    s.read.start();
    EXPECT_EQ(s.link.enums, 1);
    EXPECT_EQ(s.link.opens, 1);
    EXPECT_TRUE(s.link.sent.empty());
    EXPECT_EQ(s.host.events, (Events{"stop timer", "no link"}));
    EXPECT_FALSE(s.host.timerRunning);
}

TEST(RadioReadTest, LinkThatCannotBeOpenedDuringAReadEndsThatReadBeforeTheMessage) {
    Session s;
    s.read.start();
    s.read.tick();
    s.host.events.clear();
    s.link.openResult = RadioLink::kNoLink;
    s.read.start();
    EXPECT_EQ(s.host.events, (Events{"stop timer", "no link"}));
    EXPECT_FALSE(s.host.timerRunning);
}

TEST(RadioReadTest, StartDuringAReadBeginsAfresh) {
    Session s;
    s.read.start();
    // Midway through the last turn: step 9, advance 9, one resend done, five ticks since.
    for (int tick = 0; tick < 195; ++tick) {
        s.read.tick();
    }
    ASSERT_EQ(s.link.sent.size(), 20u);
    s.link.sent.clear();
    s.link.sentAtPoll.clear();
    s.host.events.clear();

    s.read.start();
    EXPECT_EQ(s.link.opens, 2);
    EXPECT_EQ(s.read.stepIndex(), 1);
    EXPECT_EQ(s.runTimer(), 200);
    EXPECT_EQ(s.link.sent, kAllTwentySends);
    EXPECT_EQ(s.link.sentAtPoll.front(), 195);
    EXPECT_EQ(s.host.events, (Events{"read off", "start timer", "stop timer", "read on"}));
}

}  // namespace
}  // namespace tarnwick
