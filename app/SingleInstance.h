#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace tarnwick {

// Keeps one copy of the program per user and session. The first copy holds a lock and answers on
// a channel only this user can reach; a later copy finds the lock taken, asks the first copy over
// the channel to bring its window forward (and to open a file, when it was given one), waits for
// its acknowledgement, and ends. What travels is app/core/InstanceRequest.h; a request whose
// answer cannot be delivered (the later copy gave up waiting and ended) is dropped.
//
// Each platform's lock and channel are in a file of their own: on Linux a lock file and a Unix
// socket in a private folder, each peer checked to be this user's; on Windows a named mutex in the
// session's namespace and a named pipe that only this user may open, both named for the user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the lock and should run
        Forwarded,   // the running copy acknowledged the request to come forward
        Unanswered,  // a copy holds the lock but does not answer: hung, stopped or unreachable
        Unguarded,   // no lock could be had: this copy runs, and so may others
    };

    // place: where copies meet, for tests; by default the user's own. On Linux a folder for the
    // lock file and the socket, by default the user's runtime folder ($XDG_RUNTIME_DIR), else
    // tarnwick-UID in the temporary folder, used only when it is this user's with mode 0700; on
    // Windows a word added to the names of the mutex and the pipe.
    explicit SingleInstance(const QString& place = {});
    ~SingleInstance() override;

    // Why no lock could be had, when claim() says Unguarded.
    QString unguardedReason() const;

    // Decides whether this copy runs. Needs no application object, so that a later copy hands
    // over and ends before it would connect to a display. file: an absolute path for the running
    // copy to open, or empty. A later copy waits about a second for the first copy to answer.
    Claim claim(const QString& file = {});

    // Starts answering later copies, from the event loop; call once the application object exists
    // after claim() returned First. Claim before the window is built and call this at once: a
    // later copy waits only about a second for the first copy's loop to run.
    void listen();

    class Channel;

Q_SIGNALS:
    // Another copy was started: the window should come forward and, when file is not empty, open
    // that file (an absolute path).
    void activationRequested(const QString& file);

private:
    std::unique_ptr<Channel> channel_;
};

}  // namespace tarnwick
