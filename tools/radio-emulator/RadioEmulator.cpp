/*
 * Plays the radio's side of the sector link, answering identity queries with one payload built
 * from the options' model and serial. start() must come first: it writes the descriptor and
 * remembers the sequence of any command already waiting. Each poll() runs takeCommand(), which,
 * for a new sequence whose frame matches an answered read step, packs a reply. The reply is held
 * with its query and due time until a poll at or after that time writes it.
 */
#include "tools/radio-emulator/RadioEmulator.h"

#include <array>

#include "radio/protocol/CommandTable.h"
#include "radio/protocol/FramePacker.h"

namespace tarnwick {

RadioEmulator::RadioEmulator(SectorDevice& device, const EmulatorOptions& options)
    : device_(device),
      options_(options),
      payload_(MakeIdentityPayload(options.model, options.serial)) {}

bool RadioEmulator::start() {
    Sector command{};
    if (!device_.write(kDescriptorLba, MakeDescriptor()) || !device_.read(kCommandLba, command)) {
        return false;
    }
    // Marking that sequence as seen makes takeCommand() skip it until a different sequence
    // arrives.
    if (const std::optional<Envelope> waiting = DecodeEnvelope(command)) {
        lastCommand_ = waiting->sequence;
    }
    return true;
}

std::optional<std::uint16_t> RadioEmulator::poll(Clock::time_point now) {
    if (!takeCommand(now)) {
        return std::nullopt;
    }
    // Zero both while nothing is pending and while the delay runs; with delayMs 0 the reply goes
    // out in the same poll that took the command.
    if (!dueReply_ || now < dueAt_) {
        return std::uint16_t{0};
    }
    const bool written = device_.write(kReplyLba, *dueReply_);
    // The reply is dropped whether or not the write succeeded, so a failed write is not retried.
    dueReply_.reset();
    return written ? std::optional(dueQuery_) : std::nullopt;
}

// Reads the command mailbox; a new identity query this radio answers becomes the due reply.
bool RadioEmulator::takeCommand(Clock::time_point now) {
    Sector sector{};
    if (!device_.read(kCommandLba, sector)) {
        return false;
    }
    const std::optional<Envelope> command = DecodeEnvelope(sector);
    if (!command || command->sequence == lastCommand_) {
        return true;
    }
    lastCommand_ = command->sequence;
    // A newer command replaces any reply still pending, even when the newer one is itself not
    // answered.
    dueReply_.reset();
    const std::optional<std::uint16_t> query = answeredQuery(*command);
    if (!query || options_.silent) {
        return true;
    }
    std::array<std::uint8_t, kFrameBufferSize> frame{};
    // The reply's command is the query with its top bit set.
    const std::uint16_t length =
        Rap_Command_Package(frame.data(), static_cast<std::uint16_t>(*query | 0x8000U),
                            payload_.data(), static_cast<std::uint16_t>(payload_.size()));
    dueReply_ = EncodeEnvelope(command->sequence, std::span(frame).first(length));
    dueQuery_ = *query;
    dueAt_ = now + std::chrono::milliseconds(options_.delayMs);
    return true;
}

// The identity query in the command's frame, when it belongs to a set this radio answers.
std::optional<std::uint16_t> RadioEmulator::answeredQuery(const Envelope& command) const {
    const auto length = static_cast<std::uint16_t>(command.frame.size());
    // Steps are tried in order and the first match wins.
    for (int step = kFirstReadStep; step <= kLastReadStep; ++step) {
        const std::uint16_t query = IdentityQueryCommand(step);
        if ((options_.answerSet == kAnswerAllSets || options_.answerSet == step) &&
            PC_RX_RAP_COMMAND_CHECK(command.frame.data(), query, length) != 0) {
            return query;
        }
    }
    return std::nullopt;
}

}  // namespace tarnwick
