/*
 * Tests the disk-discovery functions against files under a temporary directory: a missing root, a
 * hand-written mount table, and disk images checked for a radio descriptor. Each test builds its
 * inputs under root() and calls one function directly.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"
#include "support/LinkImage.h"
#include "support/SpecialFiles.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Each test gets its own QTemporaryDir, which is removed when the fixture is destroyed.
class RadioDiscoveryTest : public ::testing::Test {
protected:
    fs::path root() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
};

TEST_F(RadioDiscoveryTest, FindsNothingUnderAMissingRoot) {
    EXPECT_TRUE(FindUsbDisks(root() / "absent").empty());
}

// The mount table as the kernel writes it: the disk itself or any of its partitions counts.
TEST_F(RadioDiscoveryTest, FindsWhereADiskOrItsPartitionIsMounted) {
    // The lines follow the mount-table layout: device, mount point, type, options, then two
    // numbers.
    const fs::path mounts = root() / "mounts";
    std::ofstream(mounts) << "proc /proc proc rw,nosuid 0 0\n"
                             "/dev/sda2 / ext4 rw,relatime 0 0\n"
                             "/dev/sdb1 /media/ann/RADIO vfat rw,nosuid 0 0\n"
                             "/dev/nvme0n1p3 /home ext4 rw 0 0\n"
                             "/dev/sdc /mnt/whole vfat rw 0 0\n";
    // "/dev/nvme0n1" is found through its partition nvme0n1p3, while "/dev/sd" is only a prefix of
    // other disks' names and must match nothing.
    const struct {
        const char* disk;
        const char* mountPoint;
    } cases[] = {
        {"/dev/sdb", "/media/ann/RADIO"},
        {"/dev/sdc", "/mnt/whole"},
        {"/dev/nvme0n1", "/home"},
        {"/dev/sda", "/"},
        {"/dev/sdd", ""},
        {"/dev/sd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        EXPECT_EQ(FindMountPoint(c.disk, mounts), c.mountPoint);
    }
    // A mount table that cannot be read yields an empty mount point rather than an error.
    EXPECT_EQ(FindMountPoint("/dev/sdb", root() / "absent"), "");
}

// The descriptor decides what a radio is, whatever the disk's removable flag; any other disk is
// only looked at.
TEST_F(RadioDiscoveryTest, RecognisesARadioByItsDescriptorOnly) {
    const std::string radio = (root() / "radio.img").string();
    test::WriteBytes(radio, test::RadioImage());
    EXPECT_EQ(CheckRadioDescriptor(radio).reason, DiskVerdict::Reason::Radio);

    const std::string blank = (root() / "blank.img").string();
    test::WriteBytes(blank, test::Bytes(test::kImageSectors * kSectorSize));
    const std::string shortImage = (root() / "short.img").string();
    // This image is kDescriptorLba sectors long, so it ends just before the sector that would hold
    // the descriptor.
    test::WriteBytes(shortImage, test::Bytes(kDescriptorLba * kSectorSize));
    std::vector<std::string> refused = {blank, shortImage, root().string(),
                                        (root() / "absent").string()};
    // A fifo must be refused, not waited on.
    if (const std::string fifo = (root() / "fifo").string(); test::HasFifos()) {
        ASSERT_TRUE(test::MakeFifo(fifo));
        refused.push_back(fifo);
    }
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // Any reason other than Radio passes.
        EXPECT_NE(CheckRadioDescriptor(path).reason, DiskVerdict::Reason::Radio);
    }
}

}  // namespace
}  // namespace tarnwick
