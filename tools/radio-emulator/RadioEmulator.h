#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "radio/protocol/IdentityReply.h"
#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/SectorDevice.h"
#include "tools/radio-emulator/EmulatorOptions.h"

namespace tarnwick {

// The radio's side of the link: announces itself with the descriptor, then answers the identity
// queries that come into the command mailbox, each once.
class RadioEmulator {
public:
    using Clock = std::chrono::steady_clock;

    RadioEmulator(SectorDevice& device, const EmulatorOptions& options);

    // Writes the descriptor. A command already waiting was meant for an earlier radio and is not
    // answered. False on an I/O error.
    bool start();
    // Looks at the command mailbox once and writes a reply that has become due. Returns the
    // command answered, 0 when none, or nothing on an I/O error.
    std::optional<std::uint16_t> poll(Clock::time_point now);

private:
    std::optional<std::uint16_t> answeredQuery(const Envelope& command) const;
    bool takeCommand(Clock::time_point now);

    SectorDevice& device_;
    const EmulatorOptions& options_;
    IdentityPayload payload_;
    std::optional<std::uint32_t> lastCommand_;
    std::optional<Sector> dueReply_;
    std::uint16_t dueQuery_ = 0;
    Clock::time_point dueAt_;
};

}  // namespace tarnwick
