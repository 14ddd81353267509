#pragma once

#include <atomic>
#include <chrono>
#include <future>

namespace tarnwick::test {

// A disk that hangs until the test lets it go: a thread that stands for the disk waits on it. For
// five seconds at most, so that a test whose code waits for the disk fails instead of hanging.
class Hang {
public:
    // Waits until let go; true when that came in time.
    bool wait() const {
        return letGo_.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }
    // Ends the hang; once is enough, and more is harmless.
    void letGo() {
        if (!done_.exchange(true)) promise_.set_value();
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> letGo_ = promise_.get_future().share();
    std::atomic<bool> done_ = false;
};

}  // namespace tarnwick::test
