#include <gtest/gtest.h>

#include <algorithm>

#include "request/RequestTable.h"

namespace tarnwick {
namespace {

// A stored record that tells its number apart from every other one; the table never looks inside.
SerialRecord Numbered(int n) {
    SerialRecord record;
    record.fill(static_cast<std::uint8_t>(n));
    record[0] = static_cast<std::uint8_t>(n >> 8);
    record[31] = 0xA5;
    return record;
}

RequestTable TableWith(int count) {
    RequestTable table;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(table.append(Numbered(i)));
    }
    return table;
}

TEST(RequestTable, AppendsUpToTheCapacityThenRefuses) {
    auto table = TableWith(kRequestCapacity);
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.count(), kRequestCapacity);
    EXPECT_EQ(table.header()[8], 0xE8);
    EXPECT_EQ(table.header()[9], 0x03);

    EXPECT_FALSE(table.append(Numbered(5000)));
    EXPECT_EQ(table.count(), kRequestCapacity);
    EXPECT_EQ(table.slots()[kRequestCapacity - 1], Numbered(kRequestCapacity - 1));
    EXPECT_EQ(table.records().size(), kRequestCapacity);
}

TEST(RequestTable, RemovingTheLastRowZeroesItsSlot) {
    auto table = TableWith(3);
    table.remove(2);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.slots()[2], SerialRecord{});
    EXPECT_EQ(table.slots()[1], Numbered(1));
}

TEST(RequestTable, RemovingAMiddleRowShiftsTheRestAndLeavesTheOldLastSlot) {
    auto table = TableWith(5);
    table.remove(1);
    ASSERT_EQ(table.count(), 4);
    const int expected[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.records()[i], Numbered(expected[i])) << "row " << i;
    }
    EXPECT_EQ(table.slots()[4], Numbered(4));
}

TEST(RequestTable, IndexesOutsideTheTableChangeNothing) {
    auto table = TableWith(3);
    RequestImage before;
    table.copyTo(before);

    const struct {
        const char* name;
        void (*act)(RequestTable&);
    } cases[] = {
        {"remove -1", [](RequestTable& t) { t.remove(-1); }},
        {"remove count", [](RequestTable& t) { t.remove(3); }},
        {"store -1", [](RequestTable& t) { t.store(-1, Numbered(9)); }},
        {"store 1000", [](RequestTable& t) { t.store(kRequestCapacity, Numbered(9)); }},
    };
    for (const auto& c : cases) {
        // Debug builds stop at the broken call; release builds must make it a no-op.
        EXPECT_DEBUG_DEATH(c.act(table), "") << c.name;
        RequestImage after;
        table.copyTo(after);
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST(RequestTable, StoreReplacesOneSlotAndKeepsTheCount) {
    auto table = TableWith(3);
    table.store(1, Numbered(77));
    table.store(999, Numbered(78));
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.slots()[1], Numbered(77));
    EXPECT_EQ(table.slots()[999], Numbered(78));
    EXPECT_EQ(table.slots()[0], Numbered(0));
}

TEST(RequestTable, ImageRoundTripCarriesHeaderCountAndAllSlots) {
    RequestImage source;
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    source[8] = 0x2C;  // 300
    source[9] = 0x01;

    RequestTable table;
    table.loadFrom(source);
    EXPECT_EQ(table.count(), 300);
    EXPECT_EQ(table.slots()[999][31], source[kRequestImageSize - 1]);

    RequestImage copy;
    table.copyTo(copy);
    EXPECT_EQ(copy, source);

    const SerialRecord added = Numbered(1);
    EXPECT_TRUE(table.append(added));
    table.copyTo(copy);
    EXPECT_EQ(copy[8], 0x2D);
    EXPECT_EQ(copy[9], 0x01);
    EXPECT_TRUE(std::equal(added.begin(), added.end(),
                           copy.begin() + kRequestHeaderSize + 300 * kRecordSize));
}

TEST(RequestTable, ClearZeroesCountAndSlotsButKeepsTheRestOfTheHeader) {
    RequestImage image;
    image.fill(0x5C);
    image[8] = 4;
    image[9] = 0;
    RequestTable table;
    table.loadFrom(image);

    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.records().empty());
    for (const SerialRecord& slot : table.slots()) {
        ASSERT_EQ(slot, SerialRecord{});
    }
    RequestHeader expected;
    expected.fill(0x5C);
    expected[8] = 0;
    expected[9] = 0;
    EXPECT_EQ(table.header(), expected);
}

}  // namespace
}  // namespace tarnwick
