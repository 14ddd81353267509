// The real radio link and radio read against the radio emulator running as its own process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "radio/MassStorageLink.h"
#include "radio/RadioRead.h"
#include "radio/protocol/SectorDevice.h"
#include "support/EmulatorProcess.h"
#include "support/LinkImage.h"
#include "support/WaitUntil.h"

namespace tarnwick {
namespace {

// A radio read gives up after 200 ticks; this bound only keeps a broken read from hanging.
constexpr int kTickLimit = 400;
constexpr std::chrono::milliseconds kTickPeriod{10};

// Opens the link and delivers the read's ticks at their real period until the read ends: the
// serial it read, empty when it ended without one.
std::string RunRead(RadioLink& link) {
    link.Enum_MassStorage_Dev();
    const std::int32_t handle = link.Open_MassStorage_Dev();
    if (handle == RadioLink::kNoLink) {
        ADD_FAILURE() << "no radio link";
        return {};
    }
    RadioRead read(link);
    read.begin(handle);
    for (int tick = 0; tick < kTickLimit; ++tick) {
        std::this_thread::sleep_for(kTickPeriod);
        if (const auto result = read.tick()) {
            if (!result->serial) return {};
            return std::string(result->serial->bytes().begin(), result->serial->bytes().end());
        }
    }
    ADD_FAILURE() << "the read did not end";
    return {};
}

class RadioEmulatorE2eTest : public ::testing::Test {
protected:
    QString image() const { return dir_.filePath("radio.img"); }

    // Runs an emulator on the image for one read through a link on device: the serial read.
    std::string readWith(const QStringList& emulatorOptions, const QString& device) {
        EmulatorProcess emulator(RADIO_EMULATOR_BIN);
        EXPECT_TRUE(emulator.start(QStringList{"--image", image(), "--create"} + emulatorOptions))
            << "the emulator did not come up";
        MassStorageLink link(device.toStdString());
        const std::string serial = RunRead(link);
        // The ended read has let go of the disk: it can be opened exclusively (which a block
        // device refuses while another opener holds it so) with the link still there.
        EXPECT_TRUE(test::WaitUntil([&] {
            return SectorDevice::Open(device.toStdString(),
                                      SectorDevice::Access::ReadWriteExclusive)
                .has_value();
        })) << "the disk is still held after the read";
        EXPECT_TRUE(emulator.stop()) << "the emulator did not stop cleanly on SIGTERM";
        return serial;
    }

    QTemporaryDir dir_;
};

TEST_F(RadioEmulatorE2eTest, ReadsTheSerialOfTheEmulatedRadio) {
    EXPECT_EQ(readWith({"--model", "GARNEL", "--serial", "E2E-0001"}, image()), "E2E-0001");
}

TEST_F(RadioEmulatorE2eTest, AReplyLeftFromAnEarlierRunIsNotTaken) {
    ASSERT_EQ(readWith({"--serial", "OLD-1", "--answer-set", "1"}, image()), "OLD-1");
    // The reply mailbox still holds the answer to command set 1. This radio answers set 2 only,
    // so the read must pass over that stale answer and take the new one.
    EXPECT_EQ(readWith({"--serial", "NEW-2", "--answer-set", "2"}, image()), "NEW-2");
}

TEST_F(RadioEmulatorE2eTest, ADiskWithoutDescriptorIsLeftUntouched) {
    test::Bytes bytes(test::kImageSectors * kSectorSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    test::WriteBytes(image().toStdString(), bytes);
    MassStorageLink link(image().toStdString());
    link.Enum_MassStorage_Dev();
    EXPECT_EQ(link.Open_MassStorage_Dev(), RadioLink::kNoLink);
    EXPECT_EQ(test::ReadBytes(image().toStdString()), bytes);
}

// A loop device over the image, released however the test ends.
class LoopDevice {
public:
    explicit LoopDevice(const QString& file) {
        QProcess losetup;
        losetup.start("losetup", {"--find", "--show", file});
        if (losetup.waitForFinished() && losetup.exitStatus() == QProcess::NormalExit &&
            losetup.exitCode() == 0) {
            path_ = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        }
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    ~LoopDevice() {
        if (!path_.isEmpty()) {
            QProcess::execute("losetup", {"--detach", path_});
        }
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// A block device shows the radio's replies only when the link bypasses the page cache.
TEST_F(RadioEmulatorE2eTest, ReadsThroughABlockDevice) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up a loop device";
    }
    test::WriteBytes(image().toStdString(), test::Bytes(test::kImageSectors * kSectorSize));
    const LoopDevice loop(image());
    if (loop.path().isEmpty()) {
        GTEST_SKIP() << "losetup could not set up a loop device (no loop module?)";
    }
    EXPECT_EQ(readWith({"--serial", "LOOP-0001"}, loop.path()), "LOOP-0001");
}

}  // namespace
}  // namespace tarnwick
