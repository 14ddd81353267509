#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

#include "files/windows/Win32.h"
#include "tools/tarnwick-request/StopSignals.h"

namespace tarnwick::requesttool {
namespace {

// The handling the console's handler thread hands over to; one at a time.
std::atomic<StopSignals::Handling*> gHandling = nullptr;
// Set once the handling has ended: a closed console window ends the process when the handler
// returns, so the handler waits for the loop to have stopped, within the few seconds Windows
// allows. It lives as long as the process, which the handler's thread may outlive the handling in.
HANDLE Stopped() {
    static const HANDLE stopped = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return stopped;
}
constexpr DWORD kCloseWaitMilliseconds = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event);

}  // namespace

// Ctrl+C, Ctrl+Break, a closed console window, a log-off or a shutdown: Windows calls the handler
// on a thread of its own, which queues stop onto the loop's thread.
class StopSignals::Handling {
public:
    explicit Handling(std::function<void()> stop) : stop_(std::move(stop)) {
        ::ResetEvent(Stopped());
        gHandling = this;
        installed_ = ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
    ~Handling() {
        restore();
        ::SetEvent(Stopped());
    }

    // On the handler's thread.
    void interrupt() {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                restore();
                stop_();
            },
            Qt::QueuedConnection);
    }

private:
    // After the first interrupt Windows' own handling comes back: a second Ctrl+C ends the
    // program.
    void restore() {
        if (!installed_) return;
        ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        gHandling = nullptr;
        installed_ = false;
    }

    std::function<void()> stop_;
    bool installed_ = false;
};

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
    StopSignals::Handling* const handling = gHandling.exchange(nullptr);
    if (handling == nullptr) {
        return FALSE;
    }
    handling->interrupt();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        ::WaitForSingleObject(Stopped(), kCloseWaitMilliseconds);
    }
    return TRUE;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop)
    : handling_(std::make_unique<Handling>(std::move(stop))) {}

StopSignals::~StopSignals() = default;

}  // namespace tarnwick::requesttool
