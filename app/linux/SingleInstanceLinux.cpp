#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/SingleInstance.h"
#include "app/core/CommandLine.h"
#include "app/core/InstanceRequest.h"
#include "files/FileName.h"
#include "files/linux/FileDescriptor.h"
#include "files/linux/PrivateFolder.h"

namespace tarnwick {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "tarnwick.instance", QtWarningMsg)

const QByteArray kAcknowledge = InstanceAcknowledgement();
// How long a later copy waits for the first copy to acknowledge, from its first look at the lock.
// The first copy answers from its event loop, which runs once its window is built.
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kRetryMs = 25;
const qsizetype kMaxRequestBytes = MaxInstanceRequestBytes(kMaxPathBytes);
// A peer that has not finished its line by then is let go.
constexpr int kPeerTimeoutMs = 2000;

// The folder for the lock and the socket, which no other user may reach: anyone who could put a
// lock or a socket there first could keep the program from starting, or take its requests. The
// folder given, else the session's runtime folder, else a folder of this user's own made in the
// temporary folder. Each is taken only when it is a private folder (files/linux/PrivateFolder.h);
// otherwise nothing, and problem says why.
std::optional<QString> InstanceFolder(const QString& given, QString& problem) {
    if (!given.isEmpty()) {
        const PrivateFolderFault fault = CheckPrivateFolder(given);
        if (fault == PrivateFolderFault::None) return given;
        problem = PrivateFolderFaultText(fault, given);
        return std::nullopt;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && CheckPrivateFolder(runtime) == PrivateFolderFault::None)
        return runtime;
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("tarnwick-%1").arg(::geteuid()));
    const PrivateFolderFault fault = MakePrivateFolder(own);
    if (fault == PrivateFolderFault::None) return own;
    problem = PrivateFolderFaultText(fault, own);
    return std::nullopt;
}

// The socket address of path, or nothing when the path is too long for one.
std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// True when the process at the other end of the connected socket runs as this user.
bool PeerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// A path travels as the name's own bytes.
QByteArray RequestFor(const QString& file) {
    return InstanceRequestFor(QFile::encodeName(file));
}

// The file a request line asks to open: empty for "activate", nothing for anything not a request.
// Only an absolute path is taken, so the running copy never reads it against its own folder.
std::optional<QString> RequestedFile(const QByteArray& line) {
    const std::optional<QByteArray> path = RequestedPath(line, kMaxPathBytes);
    if (!path) return std::nullopt;
    if (path->isEmpty()) return QString();
    // A name that would come out of the QString as other bytes would open another file.
    if (!path->startsWith('/') || !KeepsItsBytes(*path)) return std::nullopt;
    return QFile::decodeName(*path);
}

// One connection from a later copy, until its request is answered or it is let go.
class Peer : public QObject {
public:
    Peer(int socket, QObject* parent)
        : QObject(parent), socket_(socket), notifier_(socket, QSocketNotifier::Read, this) {
        QTimer::singleShot(kPeerTimeoutMs, this, &Peer::end);
    }
    ~Peer() override {
        notifier_.setEnabled(false);
        ::close(socket_);
    }

    QSocketNotifier& notifier() { return notifier_; }

    // Reads what has come. The first line once it is complete; nothing while it is not.
    // closed is set when no line can come any more: the peer hung up, or sent too much.
    std::optional<QByteArray> receive(bool& closed) {
        char buffer[512];
        ssize_t n = 0;
        while (received_.size() <= kMaxRequestBytes &&
               (n = ::read(socket_, buffer, sizeof buffer)) > 0)
            received_.append(buffer, n);
        const qsizetype newline = received_.indexOf('\n');
        if (newline >= 0 && newline < kMaxRequestBytes) return received_.left(newline + 1);
        closed = n == 0 || (n < 0 && errno != EAGAIN) || received_.size() >= kMaxRequestBytes;
        return std::nullopt;
    }

    // False when the bytes could not be delivered: the later copy has gone (it gave up waiting).
    bool send(const QByteArray& bytes) {
        // A few bytes on a new socket: they fit its buffer at once.
        if (::send(socket_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size())
            return true;
        qCWarning(lcInstance, "could not answer a later copy (%s): its request is dropped",
                  std::strerror(errno));
        return false;
    }

    void end() {
        notifier_.setEnabled(false);
        deleteLater();
    }

private:
    int socket_;
    QSocketNotifier notifier_;
    QByteArray received_;
};

enum class Reply { Acknowledged, NoServer, Silent };

}  // namespace

// A lock file and a Unix socket beside it, in a private folder.
class SingleInstance::Channel {
public:
    Channel(SingleInstance& owner, const QString& folder);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    const QString& noPrivateFolder() const { return noPrivateFolder_; }
    Claim claim(const QString& file);
    void listen();

private:
    void acceptPeers();
    Reply askRunningCopy(const QByteArray& request, const QDeadlineTimer& deadline) const;

    SingleInstance& owner_;
    QString noPrivateFolder_;
    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;  // none without a private folder
    int listening_ = -1;
    QSocketNotifier* listener_ = nullptr;
};

SingleInstance::Channel::Channel(SingleInstance& owner, const QString& folder) : owner_(owner) {
    const std::optional<QString> chosen = InstanceFolder(folder, noPrivateFolder_);
    if (!chosen) return;
    const QString base = QDir(*chosen).filePath(QStringLiteral("tarnwick"));
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".socket");
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock is stale only when its owner is gone, never because it is old.
    lock_->setStaleLockTime(0);
}

SingleInstance::Channel::~Channel() {
    if (listening_ >= 0) {
        listener_->setEnabled(false);
        ::close(listening_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lock_) lock_->unlock();
}

SingleInstance::Claim SingleInstance::Channel::claim(const QString& file) {
    if (!lock_) return Claim::Unguarded;
    const QByteArray request = RequestFor(file);
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        // tryLock takes over a lock whose owner process has ended.
        if (lock_->tryLock(0)) return Claim::First;
        const Reply reply = askRunningCopy(request, deadline);
        if (reply == Reply::Acknowledged) return Claim::Forwarded;
        if (reply == Reply::Silent || deadline.hasExpired()) break;
        // The first copy has the lock but listens only a moment later.
        QThread::msleep(kRetryMs);
    }
    // A lock whose owner holds it no more (its process ended and the number went to another) is
    // taken over; the lock of a live copy cannot be removed.
    lock_->removeStaleLockFile();
    if (lock_->tryLock(0)) {
        qCWarning(lcInstance, "no running copy answers; took over the lock");
        return Claim::First;
    }
    qCWarning(lcInstance, "the running copy does not respond");
    return Claim::Unanswered;
}

void SingleInstance::Channel::listen() {
    if (!lock_) return;
    const QByteArray path = QFile::encodeName(socketPath_);
    const std::optional<sockaddr_un> address = AddressOf(path);
    if (!address) {
        qCWarning(lcInstance, "cannot listen on %s: the path is too long", path.constData());
        return;
    }
    // A socket left by a copy that ended without removing it.
    ::unlink(path.constData());
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Owner only, as the folder is: every peer is checked as well.
    if (socket.get() < 0 ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), 16) != 0) {
        qCWarning(lcInstance, "cannot listen on %s: %s", path.constData(), std::strerror(errno));
        return;
    }
    listening_ = socket.release();
    listener_ = new QSocketNotifier(listening_, QSocketNotifier::Read, &owner_);
    QObject::connect(listener_, &QSocketNotifier::activated, &owner_, [this] { acceptPeers(); });
}

void SingleInstance::Channel::acceptPeers() {
    int socket = -1;
    while ((socket = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
        if (!PeerIsThisUser(socket)) {
            qCWarning(lcInstance, "refused a request from another user");
            ::close(socket);
            continue;
        }
        auto* peer = new Peer(socket, &owner_);
        QObject::connect(&peer->notifier(), &QSocketNotifier::activated, &owner_, [this, peer] {
            bool closed = false;
            const std::optional<QByteArray> line = peer->receive(closed);
            if (!line) {
                if (closed) peer->end();
                return;
            }
            // One request a connection.
            peer->end();
            const std::optional<QString> file = RequestedFile(*line);
            if (!file) return;
            qCInfo(lcInstance, "activation requested%s%s", file->isEmpty() ? "" : ": open ",
                   qPrintable(*file));
            // Acknowledged before acting: acting may ask the user something, and the later copy
            // waits only a second. A later copy that got no answer said so to its user and ended
            // (this copy was stopped, or hung): its file must not open now, unasked.
            if (peer->send(kAcknowledge)) Q_EMIT owner_.activationRequested(*file);
        });
    }
}

Reply SingleInstance::Channel::askRunningCopy(const QByteArray& request,
                                              const QDeadlineTimer& deadline) const {
    const std::optional<sockaddr_un> address = AddressOf(QFile::encodeName(socketPath_));
    if (!address) return Reply::NoServer;
    // Non-blocking, so that the backlog of a stopped copy cannot hold this one past its deadline.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return Reply::NoServer;
    // Whatever listens there gets the path only when it is this user's.
    if (!PeerIsThisUser(socket.get())) {
        qCWarning(lcInstance, "%s belongs to another user", qPrintable(socketPath_));
        return Reply::Silent;
    }
    if (::send(socket.get(), request.constData(), size_t(request.size()), MSG_NOSIGNAL) !=
        request.size())
        return Reply::Silent;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= kAcknowledge.size()) {
        pollfd readable{socket.get(), POLLIN, 0};
        const int waited = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (waited < 0 && errno == EINTR) continue;
        if (waited <= 0) return Reply::Silent;
        char buffer[16];
        const ssize_t n = ::read(socket.get(), buffer, sizeof buffer);
        // Hung up without an answer: a copy that is ending. The lock is free a moment later.
        if (n == 0 || (n < 0 && errno == ECONNRESET)) return Reply::NoServer;
        if (n < 0) return Reply::Silent;
        reply.append(buffer, n);
    }
    if (reply != kAcknowledge) return Reply::Silent;
    qCInfo(lcInstance, "asked the running copy to come forward");
    return Reply::Acknowledged;
}

SingleInstance::SingleInstance(const QString& place)
    : channel_(std::make_unique<Channel>(*this, place)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::unguardedReason() const {
    return QStringLiteral("no private folder for the lock that keeps to one copy (%1)")
        .arg(channel_->noPrivateFolder());
}

SingleInstance::Claim SingleInstance::claim(const QString& file) {
    return channel_->claim(file);
}

void SingleInstance::listen() {
    channel_->listen();
}

}  // namespace tarnwick
