#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace tarnwick {

// Keeps one copy of the program per user. The first copy holds a lock file and listens on a local
// socket beside it; a later copy finds the lock taken, asks the first copy over the socket to
// bring its window forward, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder holds the lock file and the socket; by default the user's runtime folder.
    explicit SingleInstance(QString folder = {});
    ~SingleInstance() override;

    // True when this copy is the first and should run; otherwise the running copy has been asked
    // to come forward (or could not be reached) and this copy should end.
    bool claim();

Q_SIGNALS:
    // Another copy was started: the window should come forward.
    void activationRequested();

private:
    bool listen();
    bool askRunningCopy();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace tarnwick
