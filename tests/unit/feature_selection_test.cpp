/*
 * Tests how the first three bytes of a descrambled serial record map to feature boxes, and how
 * WithFeatures writes them back. Records are built by descrambling an Add record, changing its
 * plain bytes and scrambling again, so every check passes through the real scramble pair. A slot
 * reads 0xFF as unticked, 0x40 plus its index as ticked, and 0x80 or 0xC0 plus its index as ticked
 * but disabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "request/FeatureSelection.h"
#include "support/RecordBytes.h"

namespace tarnwick {
using tarnwick::test::Bytes;
using tarnwick::test::RecordOf;

namespace {

// A stored record whose plain form has the given feature slot values and otherwise an Add's bytes.
SerialRecord WithSlots(std::uint8_t slot0, std::uint8_t slot1, std::uint8_t slot2) {
    SerialRecord plain = DescrambleRecord(RecordOf("SN-42"));
    plain[0] = slot0;
    plain[1] = slot1;
    plain[2] = slot2;
    return ScrambleRecord(plain);
}

// Compares count bytes starting at from; both records must hold at least from + count bytes.
bool SameBytes(const SerialRecord& a, const SerialRecord& b, std::size_t from, std::size_t count) {
    return std::equal(a.begin() + from, a.begin() + from + count, b.begin() + from);
}

// The three states a box can take: free and unticked, free and ticked, or ticked and disabled.
constexpr FeatureBoxState kUnchecked{.enabled = true, .checked = false};
constexpr FeatureBoxState kChecked{.enabled = true, .checked = true};
constexpr FeatureBoxState kFixed{.enabled = false, .checked = true};

TEST(FeatureBoxStates, FollowTheSlotValues) {
    const struct {
        std::size_t slot;
        std::uint8_t value;
        std::optional<FeatureBoxState> state;
    } cases[] = {
        {0, 0xFF, kUnchecked},
        {1, 0xFF, kUnchecked},
        {2, 0xFF, kUnchecked},
        {0, 0x40, kChecked},
        {1, 0x41, kChecked},
        {2, 0x42, kChecked},
        {0, 0x80, kFixed},
        {1, 0x81, kFixed},
        {2, 0xC2, kFixed},
        {0, 0xC0, kFixed},
        {1, 0xC1, kFixed},
        {2, 0x82, kFixed},
        // Values the boxes do not know leave the box as it was.
        {2, 0x00, std::nullopt},
        {0, 0x00, std::nullopt},
        {1, 0x01, std::nullopt},
        {0, 0x41, std::nullopt},
        {1, 0x40, std::nullopt},
        {2, 0x81, std::nullopt},
        {0, 0xC2, std::nullopt},
        {1, 0x7F, std::nullopt},
        {2, 0xFE, std::nullopt},
    };
    for (const auto& c : cases) {
        // The other two slots stay at 0xFF, so only the slot under test differs from an unticked
        // record.
        std::array<std::uint8_t, kFeatureCount> slots = {0xFF, 0xFF, 0xFF};
        slots[c.slot] = c.value;
        const auto states = FeatureBoxStates(WithSlots(slots[0], slots[1], slots[2]));
        // nullopt means the box keeps its state; a value that fits a different slot, such as 0x41
        // in slot 0, is one of these.
        EXPECT_EQ(states[c.slot], c.state)
            << "slot " << c.slot << " value 0x" << std::hex << int{c.value};
    }
}

TEST(WithFeatures, TickingAndUntickingRewritesOnlyTheFeatureHalf) {
    const SerialRecord added = RecordOf("SN-42");

    // Ticking only slot 1 writes 0x41 there and leaves slots 0 and 2 at 0xFF.
    const SerialRecord ticked = WithFeatures(added, {false, true, false});
    const SerialRecord plain = DescrambleRecord(ticked);
    EXPECT_EQ(plain[0], 0xFF);
    EXPECT_EQ(plain[1], 0x41);
    EXPECT_EQ(plain[2], 0xFF);
    // These compare the stored, scrambled bytes: the feature slots change while the serial at
    // kSerialOffset comes through unchanged.
    EXPECT_FALSE(SameBytes(ticked, added, 0, kFeatureSlotCount));
    EXPECT_TRUE(SameBytes(ticked, added, kSerialOffset, kSerialSize));
    EXPECT_EQ(FeatureBoxStates(ticked)[1], kChecked);

    // Unticking all three gives back the Add record byte for byte, so an Add record's slots hold
    // the unticked 0xFF.
    EXPECT_EQ(WithFeatures(ticked, {false, false, false}), added);
}

TEST(WithFeatures, FixedSlotsAreWrittenBackAsAskedFor) {
    const SerialRecord fixed = WithSlots(0xFF, 0x81, 0xC2);
    // The disabled values 0x81 and 0xC2 come back as the plain ticked values 0x41 and 0x42; the
    // disabled form is not kept.
    EXPECT_EQ(WithFeatures(fixed, {true, true, true}), WithSlots(0x40, 0x41, 0x42));
}

TEST(WithFeatures, LeavesSlotsThreeToFifteenAndTheSerialAlone) {
    SerialRecord plain;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // 0x11 * i + 3 gives neighbouring bytes different values (3, 0x14, 0x25, …), so any byte
        // that is moved or changed shows up.
        plain[i] = static_cast<std::uint8_t>(0x11 * i + 3);
    }
    const SerialRecord result =
        DescrambleRecord(WithFeatures(ScrambleRecord(plain), {true, false, true}));

    // Only slots 0 to 2 change: ticked slots take 0x40 plus their index, and the unticked one
    // takes 0xFF.
    SerialRecord expected = plain;
    expected[0] = 0x40;
    expected[1] = 0xFF;
    expected[2] = 0x42;
    EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace tarnwick
