#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "radio/protocol/UdevVerdict.h"

namespace tarnwick {
namespace {

// Entries as udev writes them to /run/udev/data: the rule's probe gave TARNWICK_RADIO, or did not
// decide.
TEST(UdevVerdictTest, ReadsTheProbesPropertyFromUdevsDatabaseEntry) {
    const QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const struct {
        const char* name;
        const char* entry;
        UdevVerdict verdict;
    } cases[] = {
        {"radio", "S:disk/by-id/usb-Radio_0001\nE:ID_BUS=usb\nE:TARNWICK_RADIO=1\nG:uaccess\n",
         UdevVerdict::Radio},
        {"no radio", "E:ID_BUS=usb\nE:TARNWICK_RADIO=0\nE:ID_SERIAL=Stick\n",
         UdevVerdict::NotRadio},
        {"the rule did not decide", "E:ID_BUS=usb\nE:ID_SERIAL=Stick\n", UdevVerdict::None},
        {"another property's value", "E:ID_MODEL=TARNWICK_RADIO=1\n", UdevVerdict::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "b8:16") << c.entry;
        EXPECT_EQ(UdevVerdictIn(folder / "b8:16"), c.verdict);
    }
    EXPECT_EQ(UdevVerdictIn(folder / "absent"), UdevVerdict::None);
    // An image file is no block device udev knows of.
    EXPECT_EQ(UdevVerdictOf((folder / "b8:16").string(), folder), UdevVerdict::None);
}

}  // namespace
}  // namespace tarnwick
