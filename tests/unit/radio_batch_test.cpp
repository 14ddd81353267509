// Many radios read at once, each on a scripted link of its own, and disks heard coming and going.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "radio/DiskWatch.h"
#include "radio/RadioBatch.h"
#include "support/FakeDisks.h"
#include "support/Hang.h"
#include "support/LinkImage.h"
#include "support/ScriptedLink.h"
#include "support/WaitUntil.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ScriptedLink;
using End = RadioOutcome::End;

// The scripted links of a batch, by disk.
struct Links {
    std::map<std::string, ScriptedLink> made;

    RadioBatch::LinkFactory factory() {
        return [this](const std::string& disk) {
            return std::make_unique<test::ForwardedLink>(made[disk]);
        };
    }
};

// Ticks until every read has ended, as the 10 ms timer would, giving the opens time to answer.
std::map<std::string, RadioOutcome> RunToTheEnd(RadioBatch& batch, int& ticks) {
    std::map<std::string, RadioOutcome> outcomes;
    for (ticks = 0; !batch.idle() && ticks < 2000; ++ticks) {
        for (RadioOutcome& outcome : batch.tick()) outcomes[outcome.disk] = std::move(outcome);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return outcomes;
}

TEST(RadioBatchTest, EachRadioEndsOnItsOwnAndNoneHoldsUpTheOthers) {
    Links links;
    links.made["a"].radio = test::AnsweringRadio("TOLVEK", "SN-A");
    links.made["b"].radio = test::AnsweringRadio("NOPE", "SN-B");
    links.made["c"];  // never answers
    links.made["d"].openResult = RadioLink::kNoLink;
    links.made["d"].notOpened = {"d", DiskVerdict::Reason::PermissionDenied};
    links.made["e"].gone = true;  // unplugged
    RadioBatch batch(links.factory(), RadioBatch::Clock::Caller);
    QSignalSpy ended(&batch, &RadioBatch::ended);
    QSignalSpy finished(&batch, &RadioBatch::finished);
    for (const char* disk : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(batch.read(disk));
    EXPECT_FALSE(batch.read("a"));  // once at a time on a disk

    int ticks = 0;
    const std::map<std::string, RadioOutcome> outcomes = RunToTheEnd(batch, ticks);
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes.at("a").end, End::SerialRead);
    EXPECT_EQ(outcomes.at("a").model, "TOLVEK");
    ASSERT_TRUE(outcomes.at("a").serial);
    EXPECT_TRUE(std::ranges::equal(outcomes.at("a").serial->bytes(), BytesOf("SN-A")));
    EXPECT_EQ(outcomes.at("b").end, End::NotAccepted);
    EXPECT_EQ(outcomes.at("b").model, "NOPE");
    EXPECT_EQ(outcomes.at("c").end, End::NoAnswer);
    EXPECT_EQ(outcomes.at("d").end, End::NotOpened);
    EXPECT_EQ(outcomes.at("d").unusable.reason, DiskVerdict::Reason::PermissionDenied);
    EXPECT_EQ(outcomes.at("e").end, End::Disconnected);
    // The silent radio took the twenty sends of a single read, no more.
    EXPECT_EQ(links.made["c"].sent.size(), 20u);
    EXPECT_EQ(ended.size(), 5);
    EXPECT_EQ(finished.size(), 1);
    // Every link was let go of.
    for (const char* disk : {"a", "b", "c", "e"})
        EXPECT_EQ(links.made[disk].closed, std::vector{ScriptedLink::kHandle}) << disk;
    // A disk read to its end may be read again (the radio was plugged in anew).
    EXPECT_TRUE(batch.read("a"));
    // Ended before the scripted links go: a batch that goes lets go of a read under way without
    // waiting for it.
    EXPECT_EQ(RunToTheEnd(batch, ticks).size(), 1u);
}

// A link's end that waits until the test lets it go, as a mass-storage link's does while its worker
// thread is in the middle of a sector read on a disk that hangs.
struct HangingEnd {
    test::Hang hang;
    std::atomic<bool> ended = false;
    std::atomic<bool> endedInTime = false;

    std::function<void()> ending() {
        return [this] {
            endedInTime = hang.wait();
            ended = true;
        };
    }
};

TEST(RadioBatchTest, LettingGoOfALinkWaitsForNoDisk) {
    test::ScriptedLink answering;
    answering.radio = test::AnsweringRadio("TOLVEK", "SN-A");
    test::ScriptedLink silent;
    HangingEnd afterRead;
    HangingEnd underWay;
    {
        RadioBatch batch(
            [&](const std::string& disk) {
                return disk == "a"
                           ? std::make_unique<test::ForwardedLink>(answering, afterRead.ending())
                           : std::make_unique<test::ForwardedLink>(silent, underWay.ending());
            },
            RadioBatch::Clock::Caller);
        ASSERT_TRUE(batch.read("a"));
        int ticks = 0;
        const auto outcomes = RunToTheEnd(batch, ticks);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes.at("a").end, End::SerialRead);
        // The read has ended and been told while its link is still being let go of.
        EXPECT_FALSE(afterRead.ended);

        // A read under way when the batch goes.
        ASSERT_TRUE(batch.read("b"));
        ASSERT_TRUE(test::WaitUntil([&] { return silent.opens == 1; }));
        batch.tick();
    }
    EXPECT_FALSE(underWay.ended);
    for (HangingEnd* end : {&afterRead, &underWay}) {
        end->hang.letGo();
        EXPECT_TRUE(test::WaitUntil([&] { return end->ended.load(); }));
        EXPECT_TRUE(end->endedInTime);
    }
}

TEST(DiskWatchTest, TellsOfDisksAsTheyComeAndGo) {
    int argc = 0;
    const QCoreApplication application(argc, nullptr);
    test::FakeDisks disks;
    disks.addDisk("sdb", true, test::Bytes(4096));
    DiskWatch watch(disks.places());
    QSignalSpy appeared(&watch, &DiskWatch::appeared);
    QSignalSpy disappeared(&watch, &DiskWatch::disappeared);
    watch.start();
    // A stand-in tree has no device events: it is looked at.
    EXPECT_EQ(watch.hearing(), DiskWatch::Hearing::Polling);
    watch.rescan();
    EXPECT_EQ(appeared.size(), 0);  // there at the start

    disks.addDisk("sdc", true, test::Bytes(4096));
    // A disk that says it is not removable may be a radio all the same: its descriptor decides.
    disks.addDisk("sdd", false, test::Bytes(4096));
    watch.rescan();
    ASSERT_EQ(appeared.size(), 2);
    EXPECT_EQ(appeared[0][0].value<std::string>(), disks.device("sdc").toStdString());
    EXPECT_EQ(appeared[1][0].value<std::string>(), disks.device("sdd").toStdString());

    disks.removeDisk("sdb");
    disks.addDisk("sdb", true, test::Bytes(4096));
    watch.rescan();  // gone and back between two looks: nothing to tell
    disks.removeDisk("sdc");
    watch.rescan();
    ASSERT_EQ(disappeared.size(), 1);
    EXPECT_EQ(disappeared[0][0].value<std::string>(), disks.device("sdc").toStdString());
    disks.addDisk("sdc", true, test::Bytes(4096));
    watch.rescan();
    EXPECT_EQ(appeared.size(), 3);
}

}  // namespace
}  // namespace tarnwick
