// The real radio link and radio read against the radio emulator running as its own process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/LinkImage.h"
#include "radio/MassStorageLink.h"
#include "radio/RadioRead.h"
#include "request/SerialRecord.h"
#include "tools/radio-emulator/EmulatorProcess.h"

namespace tarnwick {
namespace {

// A radio read gives up after 200 ticks; this bound only keeps a broken read from hanging.
constexpr int kTickLimit = 400;
constexpr std::chrono::milliseconds kTickPeriod{10};

class Host : public RadioReadHost {
public:
    std::uint16_t requestCount() const override {
        return static_cast<std::uint16_t>(records.size());
    }
    bool isDuplicate(const SerialRecord& stored) const override {
        return IsDuplicateSerial(stored, records);
    }
    void appendRecord(const SerialRecord& stored) override { records.push_back(stored); }
    void startTimer() override { timerRunning = true; }
    void stopTimer() override { timerRunning = false; }
    void setReadEnabled(bool enabled) override { readEnabled = enabled; }
    void showNoLink() override { ++noLinkShown; }
    void showDuplicate() override { ADD_FAILURE() << "duplicate shown"; }
    void showTableFull() override { ADD_FAILURE() << "table full shown"; }

    // The serials of the appended records, as text.
    std::vector<std::string> serials() const {
        std::vector<std::string> texts;
        for (const SerialRecord& stored : records) {
            const SerialRecord plain = DescrambleRecord(stored);
            const auto text = SerialText(plain);
            texts.emplace_back(text.begin(), text.end());
        }
        return texts;
    }

    std::vector<SerialRecord> records;
    bool timerRunning = false;
    bool readEnabled = true;
    int noLinkShown = 0;
};

// Presses Read and delivers the timer's ticks at their real period until the read ends.
void RunRead(RadioLink& link, Host& host) {
    RadioRead read(link, host);
    read.start();
    for (int tick = 0; host.timerRunning && tick < kTickLimit; ++tick) {
        std::this_thread::sleep_for(kTickPeriod);
        read.tick();
    }
    EXPECT_FALSE(host.timerRunning) << "the read did not end";
    EXPECT_TRUE(host.readEnabled);
}

class RadioEmulatorE2eTest : public ::testing::Test {
protected:
    QString image() const { return dir_.filePath("radio.img"); }

    // Runs an emulator on the image for one read through a link on device.
    std::vector<std::string> readWith(const QStringList& emulatorOptions, const QString& device) {
        EmulatorProcess emulator(RADIO_EMULATOR_BIN);
        EXPECT_TRUE(emulator.start(QStringList{"--image", image(), "--create"} + emulatorOptions))
            << "the emulator did not come up";
        MassStorageLink link(device.toStdString());
        Host host;
        RunRead(link, host);
        EXPECT_EQ(host.noLinkShown, 0);
        EXPECT_TRUE(emulator.stop()) << "the emulator did not stop cleanly on SIGTERM";
        return host.serials();
    }

    QTemporaryDir dir_;
};

TEST_F(RadioEmulatorE2eTest, ReadsTheSerialOfTheEmulatedRadio) {
    EXPECT_EQ(readWith({"--model", "GARNEL", "--serial", "E2E-0001"}, image()),
              std::vector<std::string>{"E2E-0001"});
}

TEST_F(RadioEmulatorE2eTest, AReplyLeftFromAnEarlierRunIsNotTaken) {
    ASSERT_EQ(readWith({"--serial", "OLD-1", "--answer-set", "1"}, image()),
              std::vector<std::string>{"OLD-1"});
    // The reply mailbox still holds the answer to command set 1. This radio answers set 2 only,
    // so the read must pass over that stale answer and take the new one.
    EXPECT_EQ(readWith({"--serial", "NEW-2", "--answer-set", "2"}, image()),
              std::vector<std::string>{"NEW-2"});
}

TEST_F(RadioEmulatorE2eTest, ADiskWithoutDescriptorIsLeftUntouched) {
    test::Bytes bytes(test::kImageSectors * kSectorSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    test::WriteBytes(image().toStdString(), bytes);
    MassStorageLink link(image().toStdString());
    Host host;
    RadioRead read(link, host);
    read.start();
    EXPECT_EQ(host.noLinkShown, 1);
    EXPECT_FALSE(host.timerRunning);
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
    EXPECT_EQ(readWith({"--serial", "LOOP-0001"}, loop.path()),
              std::vector<std::string>{"LOOP-0001"});
}

}  // namespace
}  // namespace tarnwick
