#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QDeadlineTimer;
class QLockFile;
class QSocketNotifier;

namespace tarnwick {

// Keeps one copy of the program per user. The first copy holds a lock file and listens on a local
// socket beside it; a later copy finds the lock taken, asks the first copy over the socket to
// bring its window forward (and to open a file, when it was given one), waits for its
// acknowledgement, and ends.
//
// On the socket a later copy sends one line, "activate" or "open <absolute path, percent-encoded>",
// and the first
// copy answers "ok" before it acts; a request whose answer cannot be delivered (the later copy
// gave up waiting and ended) is dropped. Each side talks only to a process of the same user. The
// socket is a plain Unix one: a later start loads no network library before it ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the lock and should run
        Forwarded,   // the running copy acknowledged the request to come forward
        Unanswered,  // a copy holds the lock but does not answer: hung, stopped or unreachable
        Unguarded,   // no private folder for the lock: this copy runs, and so may others
    };

    // folder holds the lock file and the socket; by default the user's runtime folder
    // ($XDG_RUNTIME_DIR), else tarnwick-UID in the temporary folder. Only a folder of this user's
    // with mode 0700, itself and not a symbolic link, is used: see noPrivateFolder().
    explicit SingleInstance(const QString& folder = {});
    ~SingleInstance() override;

    // Why no folder would do for the lock and the socket, when claim() says Unguarded.
    const QString& noPrivateFolder() const { return noPrivateFolder_; }

    // Decides whether this copy runs. Needs no application object, so that a later copy hands
    // over and ends before it would connect to a display. file: an absolute path for the running
    // copy to open, or empty. A later copy waits about a second for the first copy to answer.
    Claim claim(const QString& file = {});

    // Starts answering later copies, from the event loop; call once the application object exists
    // after claim() returned First. Claim before the window is built and call this at once: a
    // later copy waits only about a second for the first copy's loop to run.
    void listen();

Q_SIGNALS:
    // Another copy was started: the window should come forward and, when file is not empty, open
    // that file (an absolute path).
    void activationRequested(const QString& file);

private:
    enum class Reply { Acknowledged, NoServer, Silent };

    void acceptPeers();
    Reply askRunningCopy(const QByteArray& request, const QDeadlineTimer& deadline) const;

    QString noPrivateFolder_;
    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;  // none without a private folder
    int listening_ = -1;
    QSocketNotifier* listener_ = nullptr;
};

}  // namespace tarnwick
