#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace tarnwick {

// Keeps one copy of the program per user. The first copy holds a lock file and listens on a local
// socket beside it; a later copy finds the lock taken, asks the first copy over the socket to
// bring its window forward, waits for its acknowledgement, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the lock and should run
        Forwarded,   // the running copy acknowledged the request to come forward
        Unanswered,  // a copy holds the lock but does not answer: hung, stopped or unreachable
    };

    // folder holds the lock file and the socket; by default the user's runtime folder.
    explicit SingleInstance(QString folder = {});
    ~SingleInstance() override;

    // Decides whether this copy runs. Claim as late as possible before the event loop starts: a
    // later copy waits only about a second for the first copy's loop to answer.
    Claim claim();

Q_SIGNALS:
    // Another copy was started: the window should come forward.
    void activationRequested();

private:
    enum class Reply { Acknowledged, NoServer, Silent };

    void listen();
    void answer(QLocalSocket* peer);
    Reply askRunningCopy(const QDeadlineTimer& deadline);

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace tarnwick
