#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/SectorDevice.h"

namespace tarnwick {

// The thread that owns an open radio disk: it writes each queued command into the command
// mailbox, then reads the reply mailbox each time a reply is asked for (takeReply), until the
// reply carrying the command's sequence number comes, or for two seconds at most. Asked on every
// 10 ms tick of a read, it reads one sector a tick and no more: a reply is taken on the tick after
// the one it arrived before. It closes the disk when it ends. The
// caller's side never waits for the disk: the lock it takes is never held during I/O.
class LinkWorker {
public:
    LinkWorker(SectorDevice device, std::uint32_t firstSequence);
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;
    // Stops the thread and waits for it.
    ~LinkWorker();

    // Asks the thread to end, without waiting: it finishes the sector it is on, closes the disk
    // and ends.
    void stop();

    // Queues frame as the next command; an earlier reply not yet taken is dropped. False when the
    // frame does not fit an envelope or the disk has failed.
    bool send(std::span<const std::uint8_t> frame);
    // True once the disk failed (unplugged, cut short): nothing more comes from it.
    bool failed();
    // Copies the reply to the last command into buffer (at most length bytes, zero-filling the
    // rest) and returns how many bytes it holds; each reply is delivered once. Returns 0 with the
    // first length bytes zeroed when no reply is there yet, and has the reply mailbox read for the
    // next call.
    int takeReply(std::uint8_t* buffer, std::uint16_t length);

private:
    void run();
    // Both return with the lock held; false when the disk has failed.
    bool writeCommand(std::unique_lock<std::mutex>& lock);
    bool pollReply(std::unique_lock<std::mutex>& lock);

    SectorDevice device_;  // used by the worker thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint32_t nextSequence_;
    std::uint32_t awaitedSequence_ = 0;
    Sector command_{};
    bool commandQueued_ = false;
    bool awaitingReply_ = false;
    bool pollWanted_ = false;  // takeReply found nothing: the reply mailbox is to be read
    std::chrono::steady_clock::time_point awaitUntil_;
    std::array<std::uint8_t, kMaxEnvelopeFrame> reply_{};
    std::size_t replyLength_ = 0;
    bool replyReady_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after everything it uses
};

}  // namespace tarnwick
