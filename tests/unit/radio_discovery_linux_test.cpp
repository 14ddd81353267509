// The disks a radio may be as Linux shows them: a sysfs tree and device files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"
#include "support/FakeDisks.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class RadioDiscoveryLinuxTest : public ::testing::Test {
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
TEST_F(RadioDiscoveryLinuxTest, FindsTheDisksOnUsbWhateverTheirRemovableFlag) {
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

    EXPECT_EQ(FindUsbDisks(block), (std::vector<std::string>{"/dev/sdb", "/dev/sdd", "/dev/sdf"}));
    ASSERT_FALSE(FindUsbDisks(block, root() / "dev").empty());
    EXPECT_EQ(FindUsbDisks(block, root() / "dev").front(), (root() / "dev/sdb").string());
}

TEST_F(RadioDiscoveryLinuxTest, FindsRadiosOnFixedAndRemovableDisksAlike) {
    test::FakeDisks disks;
    disks.addDisk("sda", false, test::RadioImage());
    disks.addDisk("sdb", true, test::RadioImage());
    disks.addDisk("sdc", false, test::Bytes(test::kImageSectors * kSectorSize));
    std::vector<std::pair<std::string, DiskVerdict::Reason>> verdicts;
    for (const DiskVerdict& verdict : LookAtDisks({}, disks.places()))
        verdicts.emplace_back(verdict.path, verdict.reason);
    const auto device = [&](const char* name) { return disks.device(name).toStdString(); };
    EXPECT_EQ(verdicts, (std::vector<std::pair<std::string, DiskVerdict::Reason>>{
                            {device("sda"), DiskVerdict::Reason::Radio},
                            {device("sdb"), DiskVerdict::Reason::Radio},
                            {device("sdc"), DiskVerdict::Reason::NoDescriptor}}));
}

}  // namespace
}  // namespace tarnwick
