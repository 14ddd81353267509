#include "radio/RadioRead.h"

#include <span>

#include "radio/RadioLog.h"
#include "radio/protocol/CommandTable.h"

namespace tarnwick {

void RadioRead::begin(std::int32_t handle) {
    step_ = kFirstReadStep;
    advances_ = 0;
    handle_ = handle;
    ticks_ = 0;
    resends_ = 0;
    send();
}

std::optional<RadioRead::Result> RadioRead::tick() {
    ++ticks_;
    // The result is not needed: the reply check alone decides what the buffer holds.
    link_.ReadMassStorage(handle_, receive_.data(), kReplyLength);
    if (ticks_ == kTimeoutTicks) {
        // The bytes of this poll are left unexamined.
        return timeOut();
    }
    const std::uint16_t frameLength =
        PC_RX_RAP_COMMAND_CHECK(receive_.data(), IdentityReplyCode(step_), kReplyLength);
    // A frame too short for an identity payload counts as no reply.
    if (frameLength < kIdentityReplyFrameSize) {
        return std::nullopt;
    }
    advances_ = 0;
    ticks_ = 0;
    resends_ = 0;
    const auto frame = std::span(receive_).first(frameLength);
    std::optional<RadioSerial> serial = ParseIdentityReply(frame);
    const auto how = serial ? Result::End::SerialRead : Result::End::NotAccepted;
    return end({how, serial, IdentityModel(frame)});
}

void RadioRead::send() {
    std::array<std::uint8_t, kFrameBufferSize> frame{};
    std::array<std::uint8_t, kFrameBufferSize> work{};
    const std::uint16_t payloadLength = Rap_Payload_Package(work.data(), nullptr, 0, nullptr, 0);
    const std::uint16_t frameLength =
        Rap_Command_Package(frame.data(), IdentityQueryCommand(step_), nullptr, payloadLength);
    // A failed write shows up as a missing reply and runs into the timeouts.
    link_.WriteMassStorage(handle_, frame.data(), frameLength);
}

std::optional<RadioRead::Result> RadioRead::timeOut() {
    ++resends_;
    ticks_ = 0;
    if (resends_ <= kResendsPerSet) {
        send();
        return std::nullopt;
    }
    if (advances_ == kAdvanceLimit) {
        advances_ = 0;
        step_ = kFirstReadStep;
        // The user sees only that nothing was added.
        qCInfo(lcRadio, "the radio never answered: the read gave up after %d identity queries",
               (kAdvanceLimit + 1) * (kResendsPerSet + 1));
        return end({Result::End::GaveUp, std::nullopt});
    }
    // The last set takes the remaining turns, so step stays at 9 while advances go on.
    ++advances_;
    resends_ = 0;
    if (step_ < kLastReadStep) {
        ++step_;
    }
    send();
    return std::nullopt;
}

RadioRead::Result RadioRead::end(Result result) {
    // Nothing more goes to the radio: another program may use it now.
    link_.Close_MassStorage_Dev(handle_);
    handle_ = RadioLink::kNoLink;
    return result;
}

}  // namespace tarnwick
