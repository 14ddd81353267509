#include <QDeadlineTimer>
#include <QDir>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <QWinEventNotifier>
#include <optional>

#include "app/SingleInstance.h"
#include "app/core/CommandLine.h"
#include "app/core/InstanceRequest.h"
#include "files/windows/Win32.h"

// After windows.h: sddl.h needs its types.
#include <sddl.h>

namespace tarnwick {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "tarnwick.instance", QtWarningMsg)

const QByteArray kAcknowledge = InstanceAcknowledgement();
const qsizetype kMaxRequestBytes = MaxInstanceRequestBytes(kMaxPathBytes);
// How long a later copy waits for the first copy to acknowledge, from its first look at the lock.
// The first copy answers from its event loop, which runs once its window is built.
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kRetryMs = 25;
// A peer that has not finished its line, or not hung up after the answer, by then is let go.
constexpr int kPeerTimeoutMs = 2000;

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle = nullptr) {
        if (valid()) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

// The user a process runs as, as a SID string ("S-1-5-21-…"); empty when it cannot be told.
QString UserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    const QString user = QString::fromWCharArray(text);
    ::LocalFree(text);
    return user;
}

QString UserOfProcess(DWORD processId) {
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process.valid() ? UserOf(process.get()) : QString();
}

DWORD ThisSession() {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return session;
}

// A path travels as UTF-8.
QByteArray RequestFor(const QString& file) {
    return InstanceRequestFor(QDir::toNativeSeparators(file).toUtf8());
}

// The file a request line asks to open: empty for "activate", nothing for anything not a request.
// Only an absolute path is taken, so the running copy never reads it against its own folder.
std::optional<QString> RequestedFile(const QByteArray& line) {
    const std::optional<QByteArray> path = RequestedPath(line, kMaxPathBytes);
    if (!path) return std::nullopt;
    const QString file = QString::fromUtf8(*path);
    if (!path->isEmpty() && (!QDir::isAbsolutePath(file) || file.toUtf8() != *path))
        return std::nullopt;
    // Inside the program a path has Qt's separators, as Open gives it.
    return QDir::fromNativeSeparators(file);
}

enum class Reply { Acknowledged, NoServer, Silent };

// Waits for an overlapped operation on file until deadline; false when it failed or timed out
// (then it is cancelled).
bool Finish(HANDLE file, OVERLAPPED& operation, bool started, DWORD& bytes,
            const QDeadlineTimer& deadline) {
    if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
    const auto wait = static_cast<DWORD>(std::max<qint64>(deadline.remainingTime(), 0));
    if (::WaitForSingleObject(operation.hEvent, wait) != WAIT_OBJECT_0) {
        ::CancelIoEx(file, &operation);
        ::GetOverlappedResult(file, &operation, &bytes, TRUE);
        return false;
    }
    return ::GetOverlappedResult(file, &operation, &bytes, FALSE) != 0;
}

}  // namespace

// A named mutex in the session's namespace, held by the first copy's main thread, and a named
// pipe that only this user may open, one connection at a time, read and written overlapped from
// the event loop.
class SingleInstance::Channel {
public:
    Channel(SingleInstance& owner, const QString& place);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    const QString& unguarded() const { return unguarded_; }
    Claim claim(const QString& file);
    void listen();

private:
    enum class Phase { Connecting, Reading, Draining };

    bool tryLock();
    Reply askRunningCopy(const QByteArray& request, const QDeadlineTimer& deadline) const;
    void waitForPeer();
    void read();
    void onEvent();
    void answer(const QByteArray& line);
    void letGo();
    // Ends the operation in flight, if there is one, and waits until it has ended.
    void cancel();

    SingleInstance& owner_;
    QString user_;
    QString unguarded_;
    std::wstring pipeName_;
    Handle mutex_;
    Handle pipe_;
    Handle event_;
    OVERLAPPED operation_{};
    // True while operation_ is in flight: only then is there anything to cancel and wait for (an
    // operation refused at once may leave it looking pending).
    bool pending_ = false;
    Phase phase_ = Phase::Connecting;
    char buffer_[512] = {};
    QByteArray received_;
    QWinEventNotifier* notifier_ = nullptr;
    QTimer* peerTimer_ = nullptr;
};

SingleInstance::Channel::Channel(SingleInstance& owner, const QString& place) : owner_(owner) {
    user_ = UserOf(::GetCurrentProcess());
    if (user_.isEmpty()) {
        unguarded_ = QStringLiteral("the user this copy runs as cannot be told");
        return;
    }
    const QString suffix = place.isEmpty() ? QString() : QLatin1Char('-') + place;
    const QString base = QStringLiteral("Tarnwick-%1").arg(user_) + suffix;
    // Local\: one copy per session; the user's SID: per user, should two share a session.
    const std::wstring mutexName = (QStringLiteral("Local\\") + base).toStdWString();
    mutex_.reset(::CreateMutexW(nullptr, FALSE, mutexName.c_str()));
    if (!mutex_.valid()) {
        unguarded_ = QStringLiteral("the lock that keeps to one copy cannot be made (error %1)")
                         .arg(::GetLastError());
        return;
    }
    // Pipe names are not per session: the session is in the name.
    pipeName_ =
        (QStringLiteral("\\\\.\\pipe\\Tarnwick-%1-%2").arg(user_).arg(ThisSession()) + suffix)
            .toStdWString();
}

SingleInstance::Channel::~Channel() {
    if (pipe_.valid()) cancel();
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    // The mutex is released when its handle closes: the next copy may start.
    if (mutex_.valid()) ::ReleaseMutex(mutex_.get());
}

bool SingleInstance::Channel::tryLock() {
    // Abandoned: the copy that held it ended without letting go; this one has it now.
    const DWORD waited = ::WaitForSingleObject(mutex_.get(), 0);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

SingleInstance::Claim SingleInstance::Channel::claim(const QString& file) {
    if (!mutex_.valid()) return Claim::Unguarded;
    const QByteArray request = RequestFor(file);
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        if (tryLock()) return Claim::First;
        const Reply reply = askRunningCopy(request, deadline);
        if (reply == Reply::Acknowledged) return Claim::Forwarded;
        if (reply == Reply::Silent || deadline.hasExpired()) break;
        // The first copy holds the lock but listens only a moment later.
        QThread::msleep(kRetryMs);
    }
    if (tryLock()) {
        qCWarning(lcInstance, "no running copy answers; took over the lock");
        return Claim::First;
    }
    qCWarning(lcInstance, "the running copy does not respond");
    return Claim::Unanswered;
}

Reply SingleInstance::Channel::askRunningCopy(const QByteArray& request,
                                              const QDeadlineTimer& deadline) const {
    Handle pipe;
    for (;;) {
        // Identification only: the running copy may learn who asks, but not act as this user.
        pipe.reset(::CreateFileW(
            pipeName_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe.valid()) break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_PIPE_BUSY)
            return error == ERROR_FILE_NOT_FOUND ? Reply::NoServer : Reply::Silent;
        // Another later copy is being answered.
        const auto wait = static_cast<DWORD>(std::max<qint64>(deadline.remainingTime(), 1));
        if (!::WaitNamedPipeW(pipeName_.c_str(), wait)) return Reply::Silent;
    }
    // Whatever listens there gets the path only when it runs as this user.
    ULONG server = 0;
    if (!::GetNamedPipeServerProcessId(pipe.get(), &server) || UserOfProcess(server) != user_) {
        qCWarning(lcInstance, "the instance channel is held by another user's program");
        return Reply::Silent;
    }
    // Windows lets a process bring its window forward only when the one in front allows it.
    ::AllowSetForegroundWindow(server);
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED operation{};
    operation.hEvent = event.get();
    DWORD bytes = 0;
    const bool wrote = ::WriteFile(pipe.get(), request.constData(),
                                   static_cast<DWORD>(request.size()), nullptr, &operation);
    if (!Finish(pipe.get(), operation, wrote, bytes, deadline) ||
        bytes != static_cast<DWORD>(request.size()))
        return Reply::Silent;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= kAcknowledge.size()) {
        char buffer[16];
        ::ResetEvent(event.get());
        operation = {};
        operation.hEvent = event.get();
        const bool read = ::ReadFile(pipe.get(), buffer, sizeof buffer, nullptr, &operation);
        if (!Finish(pipe.get(), operation, read, bytes, deadline)) {
            // Hung up without an answer: a copy that is ending. The lock is free a moment later.
            return ::GetLastError() == ERROR_BROKEN_PIPE ? Reply::NoServer : Reply::Silent;
        }
        reply.append(buffer, static_cast<qsizetype>(bytes));
    }
    if (reply != kAcknowledge) return Reply::Silent;
    qCInfo(lcInstance, "asked the running copy to come forward");
    return Reply::Acknowledged;
}

void SingleInstance::Channel::listen() {
    if (!mutex_.valid()) return;
    // Only this user may connect, and from this computer only.
    const QString descriptor = QStringLiteral("D:P(A;;GA;;;%1)").arg(user_);
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            reinterpret_cast<const wchar_t*>(descriptor.utf16()), SDDL_REVISION_1, &security,
            nullptr)) {
        qCWarning(lcInstance, "cannot listen: no security descriptor (error %lu)",
                  ::GetLastError());
        return;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security, FALSE};
    // The first instance of the name: a pipe another program made first is not answered for.
    pipe_.reset(::CreateNamedPipeW(
        pipeName_.c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 512, 512,
        0, &attributes));
    ::LocalFree(security);
    if (!pipe_.valid()) {
        qCWarning(lcInstance, "cannot listen: the instance channel is taken (error %lu)",
                  ::GetLastError());
        return;
    }
    event_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    notifier_ = new QWinEventNotifier(event_.get(), &owner_);
    QObject::connect(notifier_, &QWinEventNotifier::activated, &owner_, [this] { onEvent(); });
    peerTimer_ = new QTimer(&owner_);
    peerTimer_->setSingleShot(true);
    peerTimer_->setInterval(kPeerTimeoutMs);
    QObject::connect(peerTimer_, &QTimer::timeout, &owner_, [this] { letGo(); });
    waitForPeer();
}

void SingleInstance::Channel::waitForPeer() {
    phase_ = Phase::Connecting;
    received_.clear();
    ::ResetEvent(event_.get());
    operation_ = {};
    operation_.hEvent = event_.get();
    if (::ConnectNamedPipe(pipe_.get(), &operation_)) return;
    const DWORD error = ::GetLastError();
    // Connected between the creation and this call: nothing will signal it.
    if (error == ERROR_PIPE_CONNECTED)
        ::SetEvent(event_.get());
    else if (error == ERROR_IO_PENDING)
        pending_ = true;
    else
        qCWarning(lcInstance, "the instance channel stopped (error %lu)", error);
}

void SingleInstance::Channel::read() {
    ::ResetEvent(event_.get());
    operation_ = {};
    operation_.hEvent = event_.get();
    if (::ReadFile(pipe_.get(), buffer_, sizeof buffer_, nullptr, &operation_) ||
        ::GetLastError() == ERROR_IO_PENDING) {
        pending_ = true;
        return;
    }
    letGo();
}

void SingleInstance::Channel::cancel() {
    if (!pending_) return;
    ::CancelIoEx(pipe_.get(), &operation_);
    DWORD bytes = 0;
    ::GetOverlappedResult(pipe_.get(), &operation_, &bytes, TRUE);
    pending_ = false;
}

void SingleInstance::Channel::onEvent() {
    DWORD bytes = 0;
    const bool done = ::GetOverlappedResult(pipe_.get(), &operation_, &bytes, FALSE) != 0;
    // A wake-up from before the operation began (the event notifier may report one event twice):
    // the operation goes on.
    if (!done && ::GetLastError() == ERROR_IO_INCOMPLETE) return;
    pending_ = false;
    switch (phase_) {
        case Phase::Connecting:
            // Sessions are told apart by name, users by the pipe's security: checked again here.
            if (ULONG client = 0; !::GetNamedPipeClientProcessId(pipe_.get(), &client) ||
                                  UserOfProcess(client) != user_) {
                qCWarning(lcInstance, "refused a request from another user");
                letGo();
                return;
            }
            phase_ = Phase::Reading;
            peerTimer_->start();
            read();
            return;
        case Phase::Reading: {
            if (!done) return letGo();
            received_.append(buffer_, static_cast<qsizetype>(bytes));
            const qsizetype newline = received_.indexOf('\n');
            if (newline >= 0 && newline < kMaxRequestBytes)
                return answer(received_.left(newline + 1));
            if (received_.size() >= kMaxRequestBytes) return letGo();
            read();
            return;
        }
        case Phase::Draining:
            // The later copy hung up, having read the answer.
            if (!done) return letGo();
            read();
            return;
    }
}

void SingleInstance::Channel::answer(const QByteArray& line) {
    const std::optional<QString> file = RequestedFile(line);
    if (!file) return letGo();
    qCInfo(lcInstance, "activation requested%s%s", file->isEmpty() ? "" : ": open ",
           qPrintable(*file));
    // Acknowledged before acting: acting may ask the user something, and the later copy waits
    // only a second. A later copy that got no answer said so to its user and ended (this copy was
    // stopped, or hung): its file must not open now, unasked.
    OVERLAPPED write{};
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    write.hEvent = event.get();
    DWORD bytes = 0;
    const bool wrote = ::WriteFile(pipe_.get(), kAcknowledge.constData(),
                                   static_cast<DWORD>(kAcknowledge.size()), nullptr, &write);
    if (!Finish(pipe_.get(), write, wrote, bytes, QDeadlineTimer(kPeerTimeoutMs)) ||
        bytes != static_cast<DWORD>(kAcknowledge.size())) {
        qCWarning(lcInstance, "could not answer a later copy: its request is dropped");
        return letGo();
    }
    // Disconnecting now would throw the answer away before the later copy reads it: the pipe is
    // let go once it hangs up.
    phase_ = Phase::Draining;
    read();
    Q_EMIT owner_.activationRequested(*file);
}

void SingleInstance::Channel::letGo() {
    peerTimer_->stop();
    cancel();
    ::DisconnectNamedPipe(pipe_.get());
    waitForPeer();
}

SingleInstance::SingleInstance(const QString& place)
    : channel_(std::make_unique<Channel>(*this, place)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::unguardedReason() const {
    return channel_->unguarded();
}

SingleInstance::Claim SingleInstance::claim(const QString& file) {
    return channel_->claim(file);
}

void SingleInstance::listen() {
    channel_->listen();
}

}  // namespace tarnwick
