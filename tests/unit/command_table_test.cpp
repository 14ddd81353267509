#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "radio/CommandTable.h"

namespace tarnwick {
namespace {

constexpr std::array<std::uint8_t, kCommandSetCount> kSetCodes{0x00, 0x30, 0x31, 0x32, 0x33,
                                                               0x35, 0x36, 0x37, 0x38, 0x0F};

std::uint8_t Operation(std::uint16_t code) {
    return static_cast<std::uint8_t>(code & 0xFF);
}

TEST(CommandTableTest, EverySetIsCodeZeroThenCommandReplyPairsUnderItsSetCode) {
    const auto& table = CommandTable();
    for (std::size_t set = 0; set < table.size(); ++set) {
        SCOPED_TRACE(set);
        const CommandSet& codes = table[set];
        const auto setCode = static_cast<std::uint16_t>(kSetCodes[set] << 8);
        EXPECT_EQ(codes[0], setCode | 0x01);
        for (std::size_t i = 1; i < codes.size(); i += 2) {
            EXPECT_EQ(codes[i] & 0xFF00, setCode) << "command " << i;
            EXPECT_EQ(codes[i + 1], codes[i] | 0x8000) << "reply " << i + 1;
        }
    }
}

TEST(CommandTableTest, OperationsRunInTheirOrderWithTheTwoDoubles) {
    const CommandSet& codes = CommandTable()[1];
    EXPECT_EQ(Operation(codes[1]), 0x02);
    EXPECT_EQ(Operation(codes[kCommandsPerSet - 2]), 0xA5);
    const auto commandsFor = [&](std::uint8_t op) {
        return std::ranges::count_if(
            codes, [op](std::uint16_t c) { return (c & 0x8000) == 0 && Operation(c) == op; });
    };
    EXPECT_EQ(commandsFor(0x42), 2);
    EXPECT_EQ(commandsFor(0x48), 2);
    for (unsigned op = 0x70; op <= 0x82; ++op) {
        EXPECT_EQ(commandsFor(static_cast<std::uint8_t>(op)), 1) << std::hex << op;
    }
    EXPECT_EQ(commandsFor(0x13), 0);
}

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
    for (const int outside : {0, 10, -1}) {
        EXPECT_EQ(IdentityQueryCommand(outside), 0);
        EXPECT_EQ(IdentityReplyCode(outside), 0);
    }
}

}  // namespace
}  // namespace tarnwick
