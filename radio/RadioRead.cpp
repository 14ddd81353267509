#include "radio/RadioRead.h"

#include <span>

#include "radio/CommandTable.h"
#include "radio/FramePacker.h"
#include "radio/IdentityReply.h"
#include "request/RequestTable.h"

namespace tarnwick {

void RadioRead::start() {
    step_ = kFirstReadStep;
    advances_ = 0;
    if (host_.requestCount() >= kRequestCapacity) {
        return;
    }
    link_.Enum_MassStorage_Dev();
    handle_ = link_.Open_MassStorage_Dev();
    if (handle_ == RadioLink::kNoLink) {
        // A read still running from an earlier press has lost its link with this open: it ends
        // here, so no tick arrives while the message is shown.
        host_.stopTimer();
        host_.showNoLink();
        return;
    }
    host_.setReadEnabled(false);
    ticks_ = 0;
    resends_ = 0;
    send();
    host_.startTimer();
}

void RadioRead::tick() {
    ++ticks_;
    // The result is not needed: the reply check alone decides what the buffer holds.
    link_.ReadMassStorage(handle_, receive_.data(), replyLength_);
    if (ticks_ == kTimeoutTicks) {
        // The bytes of this poll are left unexamined.
        timeOut();
        return;
    }
    if (PC_RX_RAP_COMMAND_CHECK(receive_.data(), IdentityReplyCode(step_), replyLength_) != 0) {
        takeReply();
    }
}

void RadioRead::send() {
    std::array<std::uint8_t, kFrameBufferSize> frame{};
    std::array<std::uint8_t, kFrameBufferSize> work{};
    const std::uint16_t payloadLength = Rap_Payload_Package(work.data(), nullptr, 0, nullptr, 0);
    const std::uint16_t frameLength =
        Rap_Command_Package(frame.data(), IdentityQueryCommand(step_), nullptr, payloadLength);
    // A failed write shows up as a missing reply and runs into the timeouts.
    link_.WriteMassStorage(handle_, frame.data(), frameLength);
    replyLength_ = kReplyLength;
}

void RadioRead::timeOut() {
    ++resends_;
    ticks_ = 0;
    if (resends_ <= kResendsPerSet) {
        send();
        return;
    }
    if (advances_ == kAdvanceLimit) {
        giveUp();
        return;
    }
    // The last set takes the remaining turns, so step stays at 9 while advances go on.
    ++advances_;
    ticks_ = 0;
    resends_ = 0;
    if (step_ < kLastReadStep) {
        ++step_;
    }
    send();
}

void RadioRead::giveUp() {
    advances_ = 0;
    step_ = kFirstReadStep;
    host_.stopTimer();
    host_.setReadEnabled(true);
}

void RadioRead::takeReply() {
    advances_ = 0;
    // Stopped before anything is shown, so no tick can arrive while a message box is open.
    host_.stopTimer();
    ticks_ = 0;
    resends_ = 0;
    if (!ParseIdentityReply(std::span(receive_).first(replyLength_), readOutSerial_)) {
        host_.setReadEnabled(true);
        return;
    }
    // The radio's bytes are taken as they come: no code-page conversion, an empty serial allowed.
    const SerialRecord record = MakeSerialRecord(TextBeforeZero(readOutSerial_));
    if (host_.isDuplicate(record)) {
        host_.showDuplicate();
    } else if (host_.requestCount() >= kRequestCapacity) {
        // The table filled up during the read (Add stays usable): never store past slot 999.
        host_.showTableFull();
    } else {
        host_.appendRecord(record);
    }
    host_.setReadEnabled(true);
}

}  // namespace tarnwick
