// The real radio link against the radio emulator through a block device: a loop device over the
// emulator's image file, which needs Linux and root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>

#include "RadioEmulatorFixture.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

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
