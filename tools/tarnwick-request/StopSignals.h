#pragma once

#include <functional>
#include <memory>

namespace tarnwick::requesttool {

// Hands the user's interrupt to the event loop: Ctrl+C, and a request to end (SIGTERM on Linux; a
// closed console window, a log-off or a shutdown on Windows). stop is called from the loop, where
// it may do anything. After the first interrupt the earlier handling comes back, so that a second
// Ctrl+C ends a program that does not stop. On Linux a SIGINT ignored from the start (a job
// started in the background) stays ignored. One at a time. Each platform's way is in a file of its
// own.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> stop);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

    class Handling;

private:
    std::unique_ptr<Handling> handling_;
};

}  // namespace tarnwick::requesttool
