#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "radio/RadioLink.h"
#include "radio/protocol/CommandTable.h"
#include "radio/protocol/FramePacker.h"
#include "support/Bytes.h"
#include "support/IdentityFrames.h"

namespace tarnwick::test {

// A radio link whose open and replies the test scripts, and which records what was sent. Enum
// and Open may run on the link opener's thread; everything else on the test's.
class ScriptedLink : public RadioLink {
public:
    using Frame = std::vector<std::uint8_t>;
    // What the radio delivers on a poll, given the last command written and the polls since then
    // (1 for the first); empty when nothing has come.
    using Radio = std::function<Frame(std::uint16_t command, int pollsSinceWrite)>;

    static constexpr std::int32_t kHandle = 7;

    std::atomic<std::int32_t> openResult = kHandle;
    std::atomic<int> enums = 0;
    std::atomic<int> opens = 0;
    std::vector<std::int32_t> closed;
    Radio radio = [](std::uint16_t, int) { return Frame{}; };
    Frame reply;  // delivered by the next poll, then gone; before what radio delivers
    int polls = 0;
    std::vector<std::uint16_t> sent;  // the command of each identity query written, 0 for others
    std::vector<int> sentAtPoll;      // the polls made before each write
    DiskVerdict notOpened;            // what whyNotOpened() says
    std::atomic<bool> gone = false;   // what lost() says

    // Makes Open wait until releaseOpen(), as a slow disk would.
    void holdOpen() {
        const std::lock_guard lock(gate_);
        held_ = true;
    }
    void releaseOpen() {
        {
            const std::lock_guard lock(gate_);
            held_ = false;
        }
        opened_.notify_all();
    }

    void Enum_MassStorage_Dev() override { ++enums; }
    std::int32_t Open_MassStorage_Dev() override {
        std::unique_lock lock(gate_);
        // Bounded, so a test whose open never gets released fails instead of hanging.
        opened_.wait_for(lock, std::chrono::seconds(5), [this] { return !held_; });
        ++opens;
        return openResult;
    }
    int ReadMassStorage(std::int32_t, std::uint8_t* buffer, std::uint16_t length) override {
        ++polls;
        Frame bytes = std::exchange(reply, {});
        if (bytes.empty() && !sent.empty()) bytes = radio(sent.back(), polls - sentAtPoll.back());
        const std::size_t delivered = std::min<std::size_t>(bytes.size(), length);
        std::fill_n(buffer, length, std::uint8_t{0});
        std::copy_n(bytes.begin(), delivered, buffer);
        return static_cast<int>(delivered);
    }
    int WriteMassStorage(std::int32_t, const std::uint8_t* buffer, std::uint16_t length) override {
        const bool query = length == kFrameOverhead;
        const std::uint16_t code =
            query ? static_cast<std::uint16_t>(buffer[2] | buffer[3] << 8) : std::uint16_t{0};
        const bool valid = query && PC_RX_RAP_COMMAND_CHECK(buffer, code, length) != 0;
        sent.push_back(valid ? code : std::uint16_t{0});
        sentAtPoll.push_back(polls);
        return length;
    }
    void Close_MassStorage_Dev(std::int32_t handle) override { closed.push_back(handle); }
    DiskVerdict whyNotOpened() const override { return notOpened; }
    bool lost(std::int32_t) const override { return gone; }

private:
    std::mutex gate_;
    std::condition_variable opened_;
    bool held_ = false;
};

// A radio that answers the first query set at once with model and serial.
inline ScriptedLink::Radio AnsweringRadio(std::string_view model, std::string_view serial) {
    const auto frame =
        IdentityReplyFrame(IdentityReplyCode(kFirstReadStep), BytesOf(model), BytesOf(serial));
    return [frame](std::uint16_t command, int) {
        return command == IdentityQueryCommand(kFirstReadStep) ? frame : ScriptedLink::Frame{};
    };
}

// A link that a batch owns and that hands every call to a scripted link the test keeps, so that
// the test sees what was done after the batch has let go of it. ended, when given, runs as the
// link is let go of, where a mass-storage link waits for its worker thread.
class ForwardedLink : public RadioLink {
public:
    explicit ForwardedLink(ScriptedLink& to, std::function<void()> ended = {})
        : to_(to), ended_(std::move(ended)) {}
    ~ForwardedLink() override {
        if (ended_) ended_();
    }
    void Enum_MassStorage_Dev() override { to_.Enum_MassStorage_Dev(); }
    std::int32_t Open_MassStorage_Dev() override { return to_.Open_MassStorage_Dev(); }
    int ReadMassStorage(std::int32_t h, std::uint8_t* buffer, std::uint16_t length) override {
        return to_.ReadMassStorage(h, buffer, length);
    }
    int WriteMassStorage(std::int32_t h, const std::uint8_t* buffer,
                         std::uint16_t length) override {
        return to_.WriteMassStorage(h, buffer, length);
    }
    void Close_MassStorage_Dev(std::int32_t h) override { to_.Close_MassStorage_Dev(h); }
    DiskVerdict whyNotOpened() const override { return to_.whyNotOpened(); }
    bool lost(std::int32_t h) const override { return to_.lost(h); }

private:
    ScriptedLink& to_;
    std::function<void()> ended_;
};

}  // namespace tarnwick::test
