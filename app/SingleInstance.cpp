#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

namespace tarnwick {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "tarnwick.instance", QtWarningMsg)

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAcknowledge = QByteArrayLiteral("ok\n");
// How long a later copy waits for the first copy to acknowledge, from its first look at the lock.
// The first copy answers from its event loop, which runs a moment after it took the lock.
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kRetryMs = 25;
// A request is one short line; a peer sending more is not a copy of this program.
constexpr qint64 kMaxRequestBytes = 64;

QString DefaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace

SingleInstance::SingleInstance(QString folder) {
    const QDir dir(folder.isEmpty() ? DefaultFolder() : folder);
    lockPath_ = dir.filePath(QStringLiteral("tarnwick.lock"));
    socketPath_ = dir.filePath(QStringLiteral("tarnwick.socket"));
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock is stale only when its owner is gone, never because it is old.
    lock_->setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { answer(peer); });
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    lock_->unlock();
}

void SingleInstance::answer(QLocalSocket* peer) {
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxRequestBytes) peer->abort();
        return;
    }
    if (peer->readLine(kMaxRequestBytes) != kActivate) return peer->abort();
    qCInfo(lcInstance, "activation requested");
    Q_EMIT activationRequested();
    peer->write(kAcknowledge);
}

SingleInstance::Claim SingleInstance::claim() {
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        // tryLock takes over a lock whose owner process has ended.
        if (lock_->tryLock(0)) {
            listen();
            return Claim::First;
        }
        const Reply reply = askRunningCopy(deadline);
        if (reply == Reply::Acknowledged) return Claim::Forwarded;
        if (reply == Reply::Silent || deadline.hasExpired()) break;
        QThread::msleep(kRetryMs);
    }
    // A lock whose owner holds it no more (its process ended and the number went to another) is
    // taken over; the lock of a live copy cannot be removed.
    if (lock_->removeStaleLockFile() && lock_->tryLock(0)) {
        qCWarning(lcInstance, "no running copy answers; took over the lock");
        listen();
        return Claim::First;
    }
    qCWarning(lcInstance, "the running copy does not respond");
    return Claim::Unanswered;
}

void SingleInstance::listen() {
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_))
        qCWarning(lcInstance, "cannot listen on %s: %s", qPrintable(socketPath_),
                  qPrintable(server_.errorString()));
}

SingleInstance::Reply SingleInstance::askRunningCopy(const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return Reply::NoServer;
    socket.write(kActivate);
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Reply::Silent;
    if (socket.readLine(kMaxRequestBytes) != kAcknowledge) return Reply::Silent;
    qCInfo(lcInstance, "asked the running copy to come forward");
    return Reply::Acknowledged;
}

}  // namespace tarnwick
