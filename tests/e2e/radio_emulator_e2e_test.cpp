// The real radio link and radio read against the radio emulator running as its own process, on
// an image file.
#include <gtest/gtest.h>

#include "RadioEmulatorFixture.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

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

}  // namespace
}  // namespace tarnwick
