/*
 * Checks MassStorageLink against a disk image on which the test plays the radio, writing reply
 * envelopes into the reply mailbox sector and reading command envelopes from the command mailbox
 * sector. A link is opened by Enum_MassStorage_Dev and then Open_MassStorage_Dev, which yields a
 * handle. WriteMassStorage puts each frame into the command mailbox under the next sequence
 * number. ReadMassStorage hands over a reply only when its sequence matches the last command, and
 * only once. Because a worker does the disk work, effects are awaited with WaitUntil.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "radio/MassStorageLink.h"
#include "support/LinkImage.h"
#include "support/LogCapture.h"
#include "support/SpecialFiles.h"
#include "support/WaitUntil.h"

namespace tarnwick {
namespace {

using test::Bytes;
using test::Envelope;
using test::ReadSector;
using test::WaitUntil;
using test::WriteSector;

// The length passed to every poll, and the size of the test's reply frames.
constexpr std::uint16_t kPoll = 265;
// Long enough for the worker to have polled the reply mailbox a good many times.
constexpr std::chrono::milliseconds kQuietSpell{40};

const Bytes kQuery{0x7E, 0x01, 0x03, 0x30, 0x00, 0x00, 0x24, 0xE5, 0x7E};

// A kPoll-byte frame of one fill byte between two 0x7E bytes; the fill shows which reply arrived.
Bytes ReplyFrame(std::uint8_t fill) {
    Bytes frame(kPoll, fill);
    frame.front() = 0x7E;
    frame.back() = 0x7E;
    return frame;
}

class MassStorageLinkTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    // Opens the link on image; the handle, or kNoLink.
    std::int32_t open(MassStorageLink& link) {
        // Enumeration comes first; the open that follows yields the handle.
        link.Enum_MassStorage_Dev();
        return link.Open_MassStorage_Dev();
    }

    // A radio image whose reply mailbox holds a reply to the command numbered replySequence.
    std::string radio(std::uint32_t replySequence) {
        // Rewrites the whole image first, so nothing from an earlier case stays in the mailboxes.
        test::WriteBytes(image_, test::RadioImage());
        WriteSector(image_, kReplyLba, Envelope(replySequence, ReplyFrame(0x55)));
        return image_;
    }

    // Polls until a reply comes or the limit passes: the bytes delivered.
    Bytes awaitReply(MassStorageLink& link, std::int32_t handle) {
        std::array<std::uint8_t, kPoll> buffer{};
        int length = 0;
        // Every poll sets length, so after a timeout it is 0 and the result is empty.
        WaitUntil(
            [&] { return (length = link.ReadMassStorage(handle, buffer.data(), kPoll)) > 0; });
        return Bytes(buffer.begin(), buffer.begin() + length);
    }

    // True when no poll during a quiet spell delivered anything.
    bool staysQuiet(MassStorageLink& link, std::int32_t handle) {
        std::array<std::uint8_t, kPoll> buffer{};
        // WaitUntil gives up after kQuietSpell, and the spell counts as quiet only if every poll
        // within it returned 0.
        return !WaitUntil([&] { return link.ReadMassStorage(handle, buffer.data(), kPoll) != 0; },
                          kQuietSpell);
    }

    QTemporaryDir dir_;
    // dir_ is declared first, so it already exists when path() builds this member's value.
    std::string image_ = path("radio.img");
};

TEST_F(MassStorageLinkTest, RefusesDisksWithoutDescriptorAndLeavesThemUntouched) {
    Bytes random(test::kImageSectors * kSectorSize);
    // A fixed linear congruential generator, so the random image is the same on every run; bits
    // from 16 up give the bytes.
    std::generate(random.begin(), random.end(), [n = 7U]() mutable {
        n = n * 1103515245U + 12345U;
        return static_cast<std::uint8_t>(n >> 16);
    });
    Bytes version2 = test::RadioImage();
    // Byte 8 of the descriptor sector is the low byte of its version.
    version2[kDescriptorLba * kSectorSize + 8] = 2;
    Bytes badCrc = test::RadioImage();
    // Byte 508 of the descriptor sector is the first byte of its stored CRC.
    badCrc[kDescriptorLba * kSectorSize + 508] ^= 1;
    // All zeros, pseudo-random bytes, version 2, one CRC bit flipped, and an image that ends where
    // the descriptor sector would start. Every one must be refused.
    const struct {
        const char* name;
        Bytes image;
    } cases[] = {
        {"blank", Bytes(test::kImageSectors * kSectorSize)},
        {"random", random},
        {"descriptor of another version", version2},
        {"descriptor with a bad CRC", badCrc},
        {"too short for the descriptor", Bytes(kDescriptorLba * kSectorSize)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(image_, c.image);
        MassStorageLink link(image_);
        EXPECT_EQ(open(link), RadioLink::kNoLink);
        // A refused open must leave the image byte for byte as it was.
        EXPECT_EQ(test::ReadBytes(image_), c.image);
    }
}

TEST_F(MassStorageLinkTest, RefusesPathsThatAreNoDiskWithoutBlocking) {
    // An empty name, which here names the folder itself, a path that does not exist, the null
    // device and, where the system has them, a FIFO. None may open, and the open must return
    // rather than wait.
    std::vector<std::string> devices = {path(""), path("absent"), test::NullDevice()};
    if (const std::string fifo = path("fifo"); test::HasFifos()) {
        ASSERT_TRUE(test::MakeFifo(fifo));
        devices.push_back(fifo);
    }
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        MassStorageLink link(device);
        EXPECT_EQ(open(link), RadioLink::kNoLink);
    }
}

TEST_F(MassStorageLinkTest, NumbersTheFirstCommandPastBothMailboxes) {
    // The first command is numbered one past the higher of the reply's and the stale command's
    // sequence: 41 alone gives 42, 41 and 30 give 42, and 41 and 50 give 51.
    const struct {
        std::uint32_t reply;
        std::uint32_t staleCommand;  // 0: the command mailbox holds no envelope
        std::uint32_t expected;
    } cases[] = {{41, 0, 42}, {41, 30, 42}, {41, 50, 51}};
    for (const auto& c : cases) {
        radio(c.reply);
        // A stale command envelope is written only where the case has one.
        if (c.staleCommand != 0) WriteSector(image_, kCommandLba, Envelope(c.staleCommand, kQuery));
        MassStorageLink link(image_);
        const std::int32_t handle = open(link);
        ASSERT_NE(handle, RadioLink::kNoLink);

        EXPECT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
        // The command reaches the disk later, so the test waits for an envelope with the expected
        // number.
        ASSERT_TRUE(WaitUntil([&] {
            const auto envelope = DecodeEnvelope(ReadSector(image_, kCommandLba));
            return envelope && envelope->sequence == c.expected;
        })) << "reply "
            << c.reply << ", stale command " << c.staleCommand;
        const Sector command = ReadSector(image_, kCommandLba);
        const auto envelope = DecodeEnvelope(command);
        // The envelope carries the 9 frame bytes unchanged.
        EXPECT_EQ(Bytes(envelope->frame.begin(), envelope->frame.end()), kQuery);
    }
}

TEST_F(MassStorageLinkTest, DeliversOnlyTheReplyToTheLastCommandAndOnlyOnce) {
    MassStorageLink link(radio(41));
    const std::int32_t handle = open(link);
    ASSERT_NE(handle, RadioLink::kNoLink);
    // With reply 41 already in the mailbox, this first command is numbered 42, and the old reply
    // must not be delivered.
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    EXPECT_TRUE(staysQuiet(link, handle)) << "the reply left from before the open was taken";

    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);  // command 43
    // A reply to command 42 arrives only after 43 was sent, so it answers a command that is no
    // longer the last.
    WriteSector(image_, kReplyLba, Envelope(42, ReplyFrame(0x42)));
    EXPECT_TRUE(staysQuiet(link, handle)) << "the reply to an earlier command was taken";

    const Bytes shortReply{0x7E, 0x01, 0x03, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x7E};
    // A 9-byte reply numbered 43 answers the last command and is delivered once, at its own
    // length.
    WriteSector(image_, kReplyLba, Envelope(43, shortReply));
    EXPECT_EQ(awaitReply(link, handle), shortReply);
    EXPECT_TRUE(staysQuiet(link, handle)) << "a reply was delivered twice";
}

TEST_F(MassStorageLinkTest, CopiesAReplyIntoTheBufferAndZeroesTheRestOfTheLength) {
    // With reply 0 in the mailbox the first command is numbered 1, which the reply below answers.
    MassStorageLink link(radio(0));
    const std::int32_t handle = open(link);
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    const Bytes reply{0x7E, 0x01, 0x03, 0xB0, 0x00, 0x00, 0x12, 0x34, 0x7E};
    WriteSector(image_, kReplyLba, Envelope(1, reply));

    // Ten bytes longer than the read length and filled with 0xAA, to show where writing stops.
    std::array<std::uint8_t, kPoll + 10> buffer{};
    buffer.fill(0xAA);
    ASSERT_TRUE(WaitUntil([&] { return link.ReadMassStorage(handle, buffer.data(), kPoll) != 0; }));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 9), reply);
    // After the 9 reply bytes, zeros fill up to the requested length, and the 10 bytes past it
    // keep 0xAA.
    EXPECT_TRUE(
        std::all_of(buffer.begin() + 9, buffer.begin() + kPoll, [](auto b) { return b == 0; }));
    EXPECT_TRUE(
        std::all_of(buffer.begin() + kPoll, buffer.end(), [](auto b) { return b == 0xAA; }));
}

TEST_F(MassStorageLinkTest, AReplyLongerThanTheBufferIsCutToLength) {
    MassStorageLink link(radio(0));
    const std::int32_t handle = open(link);
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    const Bytes reply = ReplyFrame(0x61);
    WriteSector(image_, kReplyLba, Envelope(1, reply));

    std::array<std::uint8_t, 100> buffer{};
    // The read returns 100, the length asked for, and holds the first 100 of the 265 reply bytes.
    ASSERT_TRUE(WaitUntil([&] { return link.ReadMassStorage(handle, buffer.data(), 100) == 100; }));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Bytes(reply.begin(), reply.begin() + 100));
}

TEST_F(MassStorageLinkTest, ReadsWithoutAReplyOrAValidHandleLeaveZeroesUpToLength) {
    MassStorageLink link(radio(0));
    // The second open gives a new handle, and the first one, kept as released, is no longer
    // accepted.
    const std::int32_t released = open(link);
    const std::int32_t handle = open(link);
    ASSERT_NE(handle, RadioLink::kNoLink);
    ASSERT_NE(handle, released);
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);

    // With no reply to read, all four handles return 0 and leave zeros in exactly kPoll bytes: the
    // live one, the released one, kNoLink and one never issued. The extra last byte keeps its
    // 0x7E.
    for (const std::int32_t h : {handle, released, RadioLink::kNoLink, handle + 1}) {
        SCOPED_TRACE(h);
        std::array<std::uint8_t, kPoll + 1> buffer{};
        buffer.fill(0x7E);
        EXPECT_EQ(link.ReadMassStorage(h, buffer.data(), kPoll), 0);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end() - 1, [](auto b) { return b == 0; }));
        EXPECT_EQ(buffer.back(), 0x7E);
    }
    // Writes through any handle but the live one are refused with 0.
    for (const std::int32_t h : {released, RadioLink::kNoLink, handle + 1}) {
        EXPECT_EQ(link.WriteMassStorage(h, kQuery.data(), 9), 0) << h;
    }
}

TEST_F(MassStorageLinkTest, ClosedHandleLetsGoOfTheDiskAndIsRefusedAfterwards) {
    MassStorageLink link(radio(0));
    const std::int32_t handle = open(link);
    ASSERT_NE(handle, RadioLink::kNoLink);
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    // At this point the link holds the image file open.
    ASSERT_TRUE(test::HeldOpen(image_));

    link.Close_MassStorage_Dev(handle + 1);  // not this link's: ignored
    // The live handle still works after the ignored close.
    EXPECT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    link.Close_MassStorage_Dev(handle);
    // Letting go of the file may take a while, so the test waits for it.
    EXPECT_TRUE(WaitUntil([&] { return !test::HeldOpen(image_); })) << "the disk is still open";
    // Afterwards the closed handle is refused for writing and receives no reply.
    EXPECT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 0);
    EXPECT_TRUE(staysQuiet(link, handle));
    // The radio opens again.
    EXPECT_NE(open(link), RadioLink::kNoLink);
}

TEST_F(MassStorageLinkTest, RefusesFramesThatDoNotFitAnEnvelope) {
    MassStorageLink link(radio(0));
    const std::int32_t handle = open(link);
    // One byte more than an envelope carries, so the write is refused with 0.
    const Bytes tooLong(kMaxEnvelopeFrame + 1, 0x7E);
    EXPECT_EQ(
        link.WriteMassStorage(handle, tooLong.data(), static_cast<std::uint16_t>(tooLong.size())),
        0);
    // A null frame is refused even with a non-zero length.
    EXPECT_EQ(link.WriteMassStorage(handle, nullptr, 9), 0);
    const Bytes longest(kMaxEnvelopeFrame, 0x7E);
    // A frame of exactly kMaxEnvelopeFrame bytes is accepted and its length returned.
    EXPECT_EQ(link.WriteMassStorage(handle, longest.data(), kMaxEnvelopeFrame), kMaxEnvelopeFrame);
}

// The read that follows ends as disconnected, which tells the user: the failed transfer itself is
// only for debug logging, and a short one is named as such (errno says nothing about it).
TEST_F(MassStorageLinkTest, ADiskThatFailsEndsInNoReplyAndNoHang) {
    // Captures what the link logs under the tarnwick.radio category for the checks at the end.
    const test::LogCapture log("tarnwick.radio");
    MassStorageLink link(radio(0));
    const std::int32_t handle = open(link);
    ASSERT_EQ(link.WriteMassStorage(handle, kQuery.data(), 9), 9);
    // Waits until the first command is on the disk, so the link has been working before the disk
    // fails.
    ASSERT_TRUE(WaitUntil([&] { return DecodeEnvelope(ReadSector(image_, kCommandLba)); }));
    // The disk goes away under the link: the reply mailbox can no longer be read, and the
    // commands that follow find no disk to write to.
    std::filesystem::resize_file(image_, 0);

    // The link may need a few polls to notice, so the test waits until a write is refused.
    EXPECT_TRUE(WaitUntil([&] { return link.WriteMassStorage(handle, kQuery.data(), 9) == 0; }))
        << "the link did not notice the failed disk";
    EXPECT_TRUE(staysQuiet(link, handle));
    // Nothing was written into what is no longer a radio.
    EXPECT_EQ(std::filesystem::file_size(image_), 0U);
    // The failures are logged below warning level, and every line names a short read or a short
    // write of 0 of 512 bytes.
    EXPECT_EQ(log.warnings(), QStringList());
    EXPECT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines()) {
        EXPECT_TRUE(line.endsWith("failed: short read: 0 of 512 bytes") ||
                    line.endsWith("failed: short write: 0 of 512 bytes"))
            << line.toStdString();
    }

    // Now the path names a fifo: opening it again must neither block nor succeed.
    if (!test::HasFifos()) return;
    // A FIFO now stands at the image path. A new open must refuse it without blocking, and the old
    // handle still delivers nothing.
    std::filesystem::remove(image_);
    ASSERT_TRUE(test::MakeFifo(image_));
    EXPECT_EQ(open(link), RadioLink::kNoLink);
    EXPECT_TRUE(staysQuiet(link, handle));
}

}  // namespace
}  // namespace tarnwick
