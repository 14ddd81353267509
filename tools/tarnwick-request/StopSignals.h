#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tarnwick::requesttool {

// Hands SIGINT and SIGTERM to the event loop: the handler only writes a byte to a pipe, and stop
// is called from the loop, where it may do anything. After the first signal the earlier handling
// comes back, so that a second Ctrl+C ends a program that does not stop. A SIGINT ignored from the
// start (a job started in the background) stays ignored. One at a time.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> stop);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

private:
    void restore();

    std::function<void()> stop_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction earlierInt_ {};
    struct sigaction earlierTerm_ {};
    bool installed_ = false;
};

}  // namespace tarnwick::requesttool
