/*
 * Tests RequestTable, a fixed array of kRequestCapacity slots plus a count. records() gives the
 * first count slots and slots() gives the whole array. The tests pin down how each operation
 * treats slots beyond the count. Append is refused at capacity. Remove shifts the later rows up,
 * and zeroes the slot only when it takes the last row. Store writes any slot without touching the
 * count. Clear zeroes everything. Load takes a count and all the slots as given. Indexes out of
 * range stop a debug build and change nothing in a release build.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "request/RequestTable.h"

namespace tarnwick {
namespace {

// A stored record that tells its number apart from every other one; the table never looks inside.
SerialRecord Numbered(int n) {
    // Every byte gets the low byte of n, and byte 0 the high byte, so numbers above 255 still
    // differ: 5000 (0x1388) gives 0x13 then 0x88 throughout.
    SerialRecord record;
    record.fill(static_cast<std::uint8_t>(n));
    record[0] = static_cast<std::uint8_t>(n >> 8);
    // A non-zero last byte keeps Numbered(0) distinct from a zeroed SerialRecord{}, which the
    // removal and clear tests compare against.
    record[31] = 0xA5;
    return record;
}

RequestTable TableWith(int count) {
    RequestTable table;
    for (int i = 0; i < count; ++i) {
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(table.append(Numbered(i)));
    }
    return table;
}

TEST(RequestTable, AppendsUpToTheCapacityThenRefuses) {
    auto table = TableWith(kRequestCapacity);
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.count(), kRequestCapacity);

    // 5000 differs from every stored record, so a refused append that still overwrote something
    // would show.
    EXPECT_FALSE(table.append(Numbered(5000)));
    EXPECT_EQ(table.count(), kRequestCapacity);
    // The last slot still holds its own record after the refused append.
    EXPECT_EQ(table.slots()[kRequestCapacity - 1], Numbered(kRequestCapacity - 1));
    EXPECT_EQ(table.records().size(), kRequestCapacity);
}

TEST(RequestTable, RemovingTheLastRowZeroesItsSlot) {
    auto table = TableWith(3);
    table.remove(2);
    EXPECT_EQ(table.count(), 2);
    // The removed last row's slot is zeroed, while the row before it is kept.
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
    // The rows after the removed one move up a place, and the count drops; slot 4 still holds
    // Numbered(4), since a middle removal does not zero the freed slot.
    EXPECT_EQ(table.slots()[4], Numbered(4));
}

TEST(RequestTable, IndexesOutsideTheTableChangeNothing) {
    auto table = TableWith(3);
    // Copied once, so all four cases must leave the table exactly as TableWith(3) made it.
    const RequestTable before = table;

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
        // Both the count and every slot, including those beyond the count, are compared against
        // the copy.
        EXPECT_EQ(table.count(), before.count()) << c.name;
        EXPECT_TRUE(std::ranges::equal(table.slots(), before.slots())) << c.name;
    }
}

TEST(RequestTable, StoreReplacesOneSlotAndKeepsTheCount) {
    auto table = TableWith(3);
    table.store(1, Numbered(77));
    // 999 is beyond the count of 3 but within capacity; store's bound is the capacity, not the
    // count.
    table.store(999, Numbered(78));
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.slots()[1], Numbered(77));
    EXPECT_EQ(table.slots()[999], Numbered(78));
    EXPECT_EQ(table.slots()[0], Numbered(0));
}

TEST(RequestTable, ClearZeroesCountAndSlots) {
    auto table = TableWith(4);
    // A slot beyond the count is filled, so clear must zero the whole array and not only the rows
    // in use.
    table.store(999, Numbered(9));

    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.records().empty());
    for (const SerialRecord& slot : table.slots()) {
        ASSERT_EQ(slot, SerialRecord{});
    }
}

TEST(RequestTable, LoadTakesTheCountAndAllSlots) {
    std::array<SerialRecord, kRequestCapacity> slots;
    for (int i = 0; i < kRequestCapacity; ++i) slots[i] = Numbered(i);
    RequestTable table;
    // 300 rows, with all 1000 slots taken as given, including those beyond the count.
    table.load(300, slots);
    EXPECT_EQ(table.count(), 300);
    EXPECT_TRUE(std::ranges::equal(table.slots(), slots));

    // The next append goes to slot 300 and replaces the Numbered(300) that load put there.
    EXPECT_TRUE(table.append(Numbered(7000)));
    EXPECT_EQ(table.count(), 301);
    EXPECT_EQ(table.slots()[300], Numbered(7000));
}

}  // namespace
}  // namespace tarnwick
