/*
 * Builds, at compile time, the ten command sets of 149 codes each, and looks up the identity query
 * and its reply for a read step. One routine makes each set: it puts the set's code in the high
 * byte, then walks three operation lists, writing each command followed by its reply. Steps map
 * straight onto table indexes, so set index 0 is listed but no read step reaches it.
 */
#include "radio/protocol/CommandTable.h"

#include <cstddef>

namespace tarnwick {
namespace {

// Index i here becomes table index i. Every code is below 0x80, so bit 15 of a command is always
// clear and its reply code always differs from it.
inline constexpr std::array<std::uint8_t, kCommandSetCount> kSetCodes{0x00, 0x30, 0x31, 0x32, 0x33,
                                                                      0x35, 0x36, 0x37, 0x38, 0x0F};

// The operation numbers in table order: a run of listed numbers, every number from 0x70 to 0x82,
// then a short tail. 0x42 and 0x48 stand twice.
inline constexpr std::array<std::uint8_t, 47> kLeadingOperations{
    0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1A, 0x1B, 0x1C,
    0x1D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x40, 0x41, 0x42, 0x42, 0x43, 0x44, 0x45, 0x4C, 0x4D, 0x46,
    0x47, 0x48, 0x48, 0x49, 0x4A, 0x4B, 0x4E, 0x4F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
inline constexpr std::uint8_t kFirstRangeOperation = 0x70;
inline constexpr std::uint8_t kLastRangeOperation = 0x82;
inline constexpr std::array<std::uint8_t, 8> kTrailingOperations{0x90, 0x91, 0xA0, 0xA1,
                                                                 0xA2, 0xA3, 0xA4, 0xA5};

inline constexpr std::size_t kOperationCount = kLeadingOperations.size() +
                                               (kLastRangeOperation - kFirstRangeOperation + 1) +
                                               kTrailingOperations.size();
// Code 0, then a command and its reply per operation.
static_assert(1 + 2 * kOperationCount == kCommandsPerSet);

inline constexpr std::uint16_t kSetOpenOperation = 0x01;
inline constexpr std::uint16_t kReplyBit = 0x8000;
// Entries 3 and 4 are the second leading operation, 0x03, and its reply: for set code 0x30 they
// are 0x3003 and 0xB003.
inline constexpr std::size_t kIdentityQueryIndex = 3;
inline constexpr std::size_t kIdentityReplyIndex = 4;

constexpr CommandSet MakeCommandSet(std::uint8_t setCode) {
    const auto base = static_cast<std::uint16_t>(setCode << 8);
    CommandSet set{};
    std::size_t next = 0;
    set[next++] = static_cast<std::uint16_t>(base | kSetOpenOperation);
    // Each operation takes two consecutive slots, so after code 0 each command sits at an odd
    // index with its reply right after it.
    const auto addPair = [&](unsigned operation) {
        const auto command = static_cast<std::uint16_t>(base | operation);
        set[next++] = command;
        set[next++] = static_cast<std::uint16_t>(command | kReplyBit);
    };
    for (const std::uint8_t operation : kLeadingOperations) {
        addPair(operation);
    }
    for (unsigned operation = kFirstRangeOperation; operation <= kLastRangeOperation; ++operation) {
        addPair(operation);
    }
    for (const std::uint8_t operation : kTrailingOperations) {
        addPair(operation);
    }
    return set;
}

constexpr std::array<CommandSet, kCommandSetCount> MakeCommandTable() {
    std::array<CommandSet, kCommandSetCount> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        table[index] = MakeCommandSet(kSetCodes[index]);
    }
    return table;
}

inline constexpr std::array<CommandSet, kCommandSetCount> kCommandTable = MakeCommandTable();

// Steps outside 1..9 select no set; they yield 0x0000, a code that stands in no set.
std::uint16_t StepCode(int step, std::size_t index) {
    if (step < kFirstReadStep || step > kLastReadStep) {
        return 0;
    }
    // Step 1 reads the set with code 0x30, and step 9 the set with code 0x0F.
    return kCommandTable[static_cast<std::size_t>(step)][index];
}

}  // namespace

const std::array<CommandSet, kCommandSetCount>& CommandTable() {
    return kCommandTable;
}

std::uint16_t IdentityQueryCommand(int step) {
    return StepCode(step, kIdentityQueryIndex);
}

std::uint16_t IdentityReplyCode(int step) {
    return StepCode(step, kIdentityReplyIndex);
}

}  // namespace tarnwick
