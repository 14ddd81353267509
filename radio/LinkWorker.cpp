#include "radio/LinkWorker.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "radio/RadioLog.h"

namespace tarnwick {
namespace {

// How long the reply mailbox is polled after a command: far longer than a read waits for one
// (ten ticks), and short enough that a radio nobody is reading from is soon left alone.
constexpr std::chrono::seconds kReplyWindow{2};

}  // namespace

LinkWorker::LinkWorker(SectorDevice device, std::uint32_t firstSequence)
    : device_(std::move(device)), nextSequence_(firstSequence), thread_([this] { run(); }) {}

LinkWorker::~LinkWorker() {
    stop();
    thread_.join();
}

void LinkWorker::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

bool LinkWorker::send(std::span<const std::uint8_t> frame) {
    {
        const std::lock_guard lock(mutex_);
        const std::optional<Sector> envelope = EncodeEnvelope(nextSequence_, frame);
        if (failed_ || !envelope) {
            return false;
        }
        command_ = *envelope;
        awaitedSequence_ = nextSequence_++;
        commandQueued_ = true;
        awaitingReply_ = true;
        pollWanted_ = false;
        awaitUntil_ = std::chrono::steady_clock::now() + kReplyWindow;
        replyReady_ = false;
    }
    wake_.notify_one();
    return true;
}

bool LinkWorker::failed() {
    const std::lock_guard lock(mutex_);
    return failed_;
}

int LinkWorker::takeReply(std::uint8_t* buffer, std::uint16_t length) {
    std::size_t copied = 0;
    bool poll = false;
    {
        const std::lock_guard lock(mutex_);
        if (replyReady_) {
            copied = std::min<std::size_t>(length, replyLength_);
            std::memcpy(buffer, reply_.data(), copied);
            replyReady_ = false;
        } else if (awaitingReply_) {
            // The reply mailbox is read when a reply is asked for, once for each ask: what comes
            // is there for the next one.
            poll = pollWanted_ = true;
        }
    }
    if (poll) wake_.notify_one();
    std::memset(buffer + copied, 0, length - copied);
    return static_cast<int>(copied);
}

void LinkWorker::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (commandQueued_) {
            failed_ = !writeCommand(lock);
        } else if (awaitingReply_ && std::chrono::steady_clock::now() > awaitUntil_) {
            awaitingReply_ = false;
        } else if (awaitingReply_ && pollWanted_) {
            pollWanted_ = false;
            failed_ = !pollReply(lock);
        } else if (awaitingReply_) {
            wake_.wait_until(lock, awaitUntil_,
                             [this] { return stopping_ || commandQueued_ || pollWanted_; });
        } else {
            wake_.wait(lock, [this] { return stopping_ || commandQueued_; });
        }
        if (failed_) {
            // A disk that failed once (unplugged, truncated image) is not trusted again.
            commandQueued_ = false;
            awaitingReply_ = false;
            break;
        }
    }
    lock.unlock();
    device_.close();
}

bool LinkWorker::writeCommand(std::unique_lock<std::mutex>& lock) {
    const Sector command = command_;
    commandQueued_ = false;
    lock.unlock();
    const bool written = device_.write(kCommandLba, command);
    // The read ends as disconnected, which says it to the user; this is for whoever looks closer.
    if (!written) {
        qCDebug(lcRadio, "writing the command to the radio failed: %s", device_.failure().c_str());
    }
    lock.lock();
    return written;
}

bool LinkWorker::pollReply(std::unique_lock<std::mutex>& lock) {
    const std::uint32_t awaited = awaitedSequence_;
    lock.unlock();
    Sector sector{};
    const bool read = device_.read(kReplyLba, sector);
    if (!read) {
        qCDebug(lcRadio, "reading the radio's reply failed: %s", device_.failure().c_str());
    }
    const std::optional<Envelope> envelope = read ? DecodeEnvelope(sector) : std::nullopt;
    lock.lock();
    // A newer command may have been queued meanwhile; then this reply is stale.
    if (envelope && envelope->sequence == awaited && awaitingReply_ &&
        awaitedSequence_ == awaited) {
        std::copy(envelope->frame.begin(), envelope->frame.end(), reply_.begin());
        replyLength_ = envelope->frame.size();
        replyReady_ = true;
        awaitingReply_ = false;
    }
    return read;
}

}  // namespace tarnwick
