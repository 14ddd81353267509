#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

namespace tarnwick {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "tarnwick.instance", QtWarningMsg)

const QByteArray kActivate = QByteArrayLiteral("activate\n");
// How long a later copy keeps trying to reach a first copy that holds the lock but may still be
// starting up.
constexpr int kReachTimeoutMs = 5000;
constexpr int kRetryMs = 25;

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
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(kActivate.trimmed())) {
                    qCInfo(lcInstance, "activation requested");
                    Q_EMIT activationRequested();
                }
            });
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    lock_->unlock();
}

bool SingleInstance::claim() {
    const QDeadlineTimer deadline(kReachTimeoutMs);
    while (!deadline.hasExpired()) {
        // tryLock takes over a lock whose owner process has ended.
        if (lock_->tryLock(0)) return listen();
        if (askRunningCopy()) return false;
        QThread::msleep(kRetryMs);
    }
    // The lock's owner holds it but never answered: it is hung or not a copy of this program.
    // Take the lock over only if still nobody answers.
    if (askRunningCopy()) return false;
    qCWarning(lcInstance, "no running copy answers; taking over the lock");
    lock_->removeStaleLockFile();
    return lock_->tryLock(0) && listen();
}

bool SingleInstance::listen() {
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_))
        qCWarning(lcInstance, "cannot listen on %s: %s", qPrintable(socketPath_),
                  qPrintable(server_.errorString()));
    return true;
}

bool SingleInstance::askRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(200)) return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (sent) qCInfo(lcInstance, "asked the running copy to come forward");
    return sent;
}

}  // namespace tarnwick
