#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "tools/tarnwick-request/StopSignals.h"

namespace tarnwick::requesttool {
namespace {

// The pipe's write end for the handler; a lock-free atomic may be read in a signal handler.
std::atomic<int> gStopPipe = -1;
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(gStopPipe.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

// SIGINT and SIGTERM: the handler only writes a byte to a pipe, which the loop hears.
class StopSignals::Handling {
public:
    explicit Handling(std::function<void()> stop);
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
    ~Handling();

private:
    void restore();

    std::function<void()> stop_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction earlierInt_ {};
    struct sigaction earlierTerm_ {};
    bool installed_ = false;
};

StopSignals::Handling::Handling(std::function<void()> stop) : stop_(std::move(stop)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gStopPipe = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        restore();
        stop_();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, nullptr, &earlierInt_);
    // A job a shell starts in the background ignores the terminal's Ctrl+C: so does this one.
    if (earlierInt_.sa_handler != SIG_IGN) ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, &earlierTerm_);
    installed_ = true;
}

StopSignals::Handling::~Handling() {
    restore();
    notifier_.reset();
    for (const int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

void StopSignals::Handling::restore() {
    if (!installed_) return;
    ::sigaction(SIGINT, &earlierInt_, nullptr);
    ::sigaction(SIGTERM, &earlierTerm_, nullptr);
    gStopPipe = -1;
    installed_ = false;
}

StopSignals::StopSignals(std::function<void()> stop)
    : handling_(std::make_unique<Handling>(std::move(stop))) {}

StopSignals::~StopSignals() = default;

}  // namespace tarnwick::requesttool
