/*
 * Checks the protocol's command table against numbers written out by hand. Each of the ten sets
 * starts with its set code ORed with 0x01, followed by command/reply pairs whose replies add the
 * top bit. Each set carries the same 74 operations in the same order. The identity query and its
 * reply are checked for read steps 1 to 9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "radio/protocol/CommandTable.h"

namespace tarnwick {
namespace {

// The high byte of every code in each set, in table order; the last set uses 0x0F, outside the
// 0x3n run.
constexpr std::array<std::uint8_t, kCommandSetCount> kSetCodes{0x00, 0x30, 0x31, 0x32, 0x33,
                                                               0x35, 0x36, 0x37, 0x38, 0x0F};

// The low byte is the operation within a set: 0x3103 gives 0x03.
std::uint8_t Operation(std::uint16_t code) {
    return static_cast<std::uint8_t>(code & 0xFF);
}

TEST(CommandTableTest, EverySetIsCodeZeroThenCommandReplyPairsUnderItsSetCode) {
    const auto& table = CommandTable();
    for (std::size_t set = 0; set < table.size(); ++set) {
        SCOPED_TRACE(set);
        const CommandSet& codes = table[set];
        // For the set at index 1 (code 0x30) this is 0x3000, so its first entry must be 0x3001.
        const auto setCode = static_cast<std::uint16_t>(kSetCodes[set] << 8);
        EXPECT_EQ(codes[0], setCode | 0x01);
        for (std::size_t i = 1; i < codes.size(); i += 2) {
            EXPECT_EQ(codes[i] & 0xFF00, setCode) << "command " << i;
            // A reply is its command with bit 15 set: 0x3002 is answered by 0xB002.
            EXPECT_EQ(codes[i + 1], codes[i] | 0x8000) << "reply " << i + 1;
        }
    }
}

// Operations 0x42 and 0x48 each appear twice, and 0x4C and 0x4D come before 0x46, so the list is
// not sorted and its order is checked exactly as given.
TEST(CommandTableTest, OperationsRunInTheirOrderWithTheTwoDoubles) {
    // The operation numbers as the protocol lists them, written out here on their own.
    std::vector<std::uint8_t> expected{0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x14, 0x15,
                                       0x16, 0x17, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x20, 0x21, 0x22,
                                       0x23, 0x24, 0x40, 0x41, 0x42, 0x42, 0x43, 0x44, 0x45, 0x4C,
                                       0x4D, 0x46, 0x47, 0x48, 0x48, 0x49, 0x4A, 0x4B, 0x4E, 0x4F,
                                       0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
    // 0x70 to 0x82 adds 19 operations; with the 47 listed above and the 8 below, the total is 74.
    for (unsigned op = 0x70; op <= 0x82; ++op) expected.push_back(static_cast<std::uint8_t>(op));
    expected.insert(expected.end(), {0x90, 0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
    ASSERT_EQ(expected.size(), 74u);

    for (const CommandSet& codes : CommandTable()) {
        std::vector<std::uint8_t> operations;
        // Only commands are read, at the odd indices 1, 3, …, 147; the replies were checked by the
        // test above.
        for (int pair = 0; pair < 74; ++pair) operations.push_back(Operation(codes[1 + 2 * pair]));
        EXPECT_EQ(operations, expected);
    }
}

// Step n uses the set at index n with operation 0x03; step 9 falls on set 0x0F, so its reply is
// 0x8F03.
TEST(CommandTableTest, ReadStepsUseTheIdentityQueryOfSetsOneToNine) {
    const struct {
        int step;
        std::uint16_t query;
        std::uint16_t reply;
    } steps[] = {
        {1, 0x3003, 0xB003}, {2, 0x3103, 0xB103}, {3, 0x3203, 0xB203},
        {4, 0x3303, 0xB303}, {5, 0x3503, 0xB503}, {6, 0x3603, 0xB603},
        {7, 0x3703, 0xB703}, {8, 0x3803, 0xB803}, {9, 0x0F03, 0x8F03},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(IdentityQueryCommand(s.step), s.query);
        EXPECT_EQ(IdentityReplyCode(s.step), s.reply);
    }
    // Any step outside 1 to 9 gives 0 for both the query and the reply.
    for (const int outside : {0, 10, -1}) {
        EXPECT_EQ(IdentityQueryCommand(outside), 0);
        EXPECT_EQ(IdentityReplyCode(outside), 0);
    }
}

}  // namespace
}  // namespace tarnwick
