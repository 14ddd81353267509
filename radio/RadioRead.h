#pragma once

#include <array>
#include <cstdint>

#include "radio/FramePacker.h"
#include "radio/RadioLink.h"
#include "request/SerialRecord.h"

namespace tarnwick {

// What the radio read needs from the dialog that runs it.
class RadioReadHost {
public:
    virtual ~RadioReadHost() = default;

    virtual std::uint16_t requestCount() const = 0;
    virtual bool isDuplicate(const SerialRecord& stored) const = 0;
    // Appends a stored record that is no duplicate; the table has room for it.
    virtual void appendRecord(const SerialRecord& stored) = 0;
    // The 10 ms timer that delivers tick() while a read runs.
    virtual void startTimer() = 0;
    virtual void stopTimer() = 0;
    virtual void setReadEnabled(bool enabled) = 0;
    virtual void showNoLink() = 0;     // no radio link could be opened
    virtual void showDuplicate() = 0;  // the serial is already in the table
    virtual void showTableFull() = 0;  // the serial came when the table was already full
};

// Reads a radio's serial number: sends the identity query, polls on each tick, resends once on a
// timeout, moves on through the command sets, and gives up silently after 20 sends.
class RadioRead {
public:
    static constexpr int kTimeoutTicks = 10;
    static constexpr std::uint16_t kResendsPerSet = 1;
    static constexpr std::uint8_t kAdvanceLimit = 9;
    static constexpr std::uint16_t kReplyLength = 265;

    RadioRead(RadioLink& link, RadioReadHost& host) : link_(link), host_(host) {}

    // The Read button was pressed.
    void start();
    // One timer event.
    void tick();

    std::uint8_t stepIndex() const { return step_; }

private:
    void send();
    void timeOut();
    void giveUp();
    void takeReply();

    RadioLink& link_;
    RadioReadHost& host_;
    std::int32_t handle_ = RadioLink::kNoLink;
    std::uint8_t step_ = 1;
    std::uint8_t advances_ = 0;
    std::uint16_t resends_ = 0;
    std::uint16_t ticks_ = 0;
    std::uint16_t replyLength_ = kReplyLength;
    // Each poll asks for kReplyLength bytes.
    std::array<std::uint8_t, kFrameBufferSize> receive_{};
    static_assert(kReplyLength <= kFrameBufferSize);
    std::array<std::uint8_t, kSerialSize> readOutSerial_{};
};

}  // namespace tarnwick
