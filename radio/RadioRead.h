#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "radio/RadioLink.h"
#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"

namespace tarnwick {

// Reads a radio's serial number over an opened link: sends the identity query, polls on each
// tick, resends once on a timeout, moves on through the command sets, and gives up after 20
// sends. It only reads: whoever runs it decides what becomes of the serial. The link is let go
// of as soon as the read ends.
class RadioRead {
public:
    static constexpr int kTimeoutTicks = 10;
    static constexpr std::uint16_t kResendsPerSet = 1;
    static constexpr std::uint8_t kAdvanceLimit = 9;
    static constexpr std::uint16_t kReplyLength = 265;

    // How a read ended.
    struct Result {
        enum class End {
            SerialRead,   // serial holds the radio's serial number
            NotAccepted,  // a radio answered, but not one of the accepted models
            GaveUp,       // no valid answer after 20 sends
        };
        End end;
        std::optional<RadioSerial> serial;
        std::string model = {};  // the answering radio's model name, as it came
    };

    explicit RadioRead(RadioLink& link) : link_(link) {}

    // Starts a read over handle, an opened link: the first query goes out, and tick() is due
    // every 10 ms from now on.
    void begin(std::int32_t handle);
    // One timer event: the result once the read has ended (no further ticks are due), else
    // nothing.
    std::optional<Result> tick();

    std::uint8_t stepIndex() const { return step_; }

private:
    void send();
    std::optional<Result> timeOut();
    Result end(Result result);

    RadioLink& link_;
    std::int32_t handle_ = RadioLink::kNoLink;
    std::uint8_t step_ = 1;
    std::uint8_t advances_ = 0;
    std::uint16_t resends_ = 0;
    std::uint16_t ticks_ = 0;
    // Each poll asks for kReplyLength bytes.
    std::array<std::uint8_t, kFrameBufferSize> receive_{};
    static_assert(kReplyLength <= kFrameBufferSize);
    static_assert(kIdentityReplyFrameSize == kReplyLength);
};

}  // namespace tarnwick
