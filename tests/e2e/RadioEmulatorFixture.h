#pragma once

// The real radio link and radio read against the radio emulator running as its own process: a read
// at the ticks' real period, and the fixture of the image-file and the block-device cases.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>

#include "radio/MassStorageLink.h"
#include "radio/RadioRead.h"
#include "radio/protocol/SectorDevice.h"
#include "support/EmulatorProcess.h"
#include "support/WaitUntil.h"

namespace tarnwick {

// A radio read gives up after 200 ticks; this bound only keeps a broken read from hanging.
constexpr int kTickLimit = 400;
constexpr std::chrono::milliseconds kTickPeriod{10};

// Opens the link and delivers the read's ticks at their real period until the read ends: the
// serial it read, empty when it ended without one.
inline std::string RunRead(RadioLink& link) {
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
        EXPECT_TRUE(emulator.stop()) << "the emulator did not stop cleanly when asked to end";
        return serial;
    }

    QTemporaryDir dir_;
};

}  // namespace tarnwick
