#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class RadioDiscoveryTest : public ::testing::Test {
protected:
    fs::path root() const { return dir_.path().toStdString(); }

    void makeDisk(const fs::path& disk, const char* removable, const fs::path& deviceTarget) {
        fs::create_directories(disk);
        std::ofstream(disk / "removable") << removable << '\n';
        if (!deviceTarget.empty()) {
            fs::create_directory_symlink(deviceTarget, disk / "device");
        }
    }

    QTemporaryDir dir_;
};

// A sysfs tree laid out as the kernel does: /sys/block/<name> and each disk's "device" link
// leading to the device behind it, on USB or elsewhere.
TEST_F(RadioDiscoveryTest, KeepsOnlyRemovableDisksOnUsb) {
    const fs::path usbDevice =
        "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
    const fs::path ataDevice = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0";
    fs::create_directories(root() / usbDevice);
    fs::create_directories(root() / ataDevice);
    const fs::path block = root() / "block";
    makeDisk(block / "sda", "0", "../.." / ataDevice);
    makeDisk(block / "sdb", "1", "../.." / usbDevice);
    makeDisk(block / "sdc", "1", "../.." / ataDevice);  // a card reader that is not on USB
    makeDisk(block / "sdd", "0", "../.." / usbDevice);  // a USB hard disk
    makeDisk(block / "sde", "1", {});                   // no device behind it
    // As in the real tree: the block entry itself is a link, and "device" is relative to its
    // target.
    const fs::path usbDisk =
        "devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0";
    fs::create_directories(root() / usbDisk);
    makeDisk(root() / usbDisk / "block/sdf", "1", "../../../7:0:0:0");
    fs::create_directory_symlink(".." / usbDisk / "block/sdf", block / "sdf");

    EXPECT_EQ(FindRemovableUsbDisks(block), (std::vector<std::string>{"/dev/sdb", "/dev/sdf"}));
}

TEST_F(RadioDiscoveryTest, FindsNothingUnderAMissingRoot) {
    EXPECT_TRUE(FindRemovableUsbDisks(root() / "absent").empty());
}

TEST_F(RadioDiscoveryTest, RecognisesARadioByItsDescriptorOnly) {
    const std::string radio = root() / "radio.img";
    test::WriteBytes(radio, test::RadioImage());
    EXPECT_TRUE(HasRadioDescriptor(radio));

    const std::string blank = root() / "blank.img";
    test::WriteBytes(blank, test::Bytes(test::kImageSectors * kSectorSize));
    const std::string shortImage = root() / "short.img";
    test::WriteBytes(shortImage, test::Bytes(kDescriptorLba * kSectorSize));
    const std::string fifo = root() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A fifo must be refused, not waited on.
    for (const std::string& path :
         {blank, shortImage, fifo, root().string(), (root() / "absent").string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(HasRadioDescriptor(path));
    }
}

}  // namespace
}  // namespace tarnwick
