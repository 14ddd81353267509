#pragma once

#include <array>
#include <cstdint>

namespace tarnwick {

// Ten command sets of 149 codes: code 0 is S<<8|0x01, then a command S<<8|op and its reply
// (command | 0x8000) for each operation number, S being the set's code.
inline constexpr int kCommandSetCount = 10;
inline constexpr int kCommandsPerSet = 149;
using CommandSet = std::array<std::uint16_t, kCommandsPerSet>;

const std::array<CommandSet, kCommandSetCount>& CommandTable();

// The identity query and its reply code for read step 1..9 (command sets 1..9); 0 for any other
// step.
inline constexpr int kFirstReadStep = 1;
inline constexpr int kLastReadStep = 9;
std::uint16_t IdentityQueryCommand(int step);
std::uint16_t IdentityReplyCode(int step);

}  // namespace tarnwick
