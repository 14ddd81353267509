// The single-instance socket takes only well-formed requests from this user: what any local
// program could send it, and another user's connection.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "gui/support/WindowCopy.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A connection to the running copy's socket as any local program could make one.
class RawPeer {
public:
    explicit RawPeer(const QString& socketPath) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        const QByteArray path = QFile::encodeName(socketPath);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(fd_); }

    bool connected() const { return connected_; }
    void send(const QByteArray& bytes) {
        QCOMPARE(::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
                 ssize_t(bytes.size()));
    }
    // Takes what has come without waiting; true once the running copy has hung up.
    bool hungUp() {
        char buffer[64];
        ssize_t n = 0;
        while ((n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) received.append(buffer, n);
        return n == 0 || (n < 0 && errno != EAGAIN);
    }

    QByteArray received;

private:
    int fd_;
    bool connected_ = false;
};

}  // namespace

class OutsideFileLinuxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(dir_.isValid()); }
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void anotherUserIsRefused();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void OutsideFileLinuxTest::malformedRequestsAreRefused_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("relative path") << QByteArray("open three.sac\n");
    QTest::newRow("empty path") << QByteArray("open \n");
    QTest::newRow("NUL in the path") << QByteArray("open /tmp/a\0b.sac\n", 19);
    QTest::newRow("path over 4095 bytes") << "open /" + QByteArray(4095, 'p') + "\n";
    QTest::newRow("endless line") << QByteArray(8192, 'o');
    QTest::newRow("unknown word") << QByteArray("raise\n");
    QTest::newRow("no space") << QByteArray("open/tmp/a.sac\n");
    QTest::newRow("a name that is not text") << QByteArray("open /tmp/a%FE.sac\n");
    QTest::newRow("nothing, ever") << QByteArray();
}

void OutsideFileLinuxTest::malformedRequestsAreRefused() {
    QFETCH(QByteArray, request);
    WindowCopy copy;
    QSignalSpy activations(&copy.instance, &SingleInstance::activationRequested);
    RawPeer peer(copy.runtime.filePath("tarnwick.socket"));
    QVERIFY(peer.connected());
    peer.send(request);
    QTRY_VERIFY(peer.hungUp());
    QCOMPARE(peer.received, QByteArray());
    QCOMPARE(activations.size(), 0);
    QCOMPARE(copy.f.serials(), QStringList());
}

// Only as root can the test be another user; the socket's own permissions already keep others
// out, so they are opened up here to reach the running copy's own check.
void OutsideFileLinuxTest::anotherUserIsRefused() {
    if (geteuid() != 0) QSKIP("needs root to connect as another user");
    WindowCopy copy;
    QSignalSpy activations(&copy.instance, &SingleInstance::activationRequested);
    const QByteArray socketPath = QFile::encodeName(copy.runtime.filePath("tarnwick.socket"));
    QVERIFY(QFile::setPermissions(copy.runtime.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(QFile::decodeName(socketPath),
                                  QFileDevice::ReadOther | QFileDevice::WriteOther |
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QByteArray request = "open " + QFile::encodeName(path("three.sac")) + "\n";
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only system calls here: exit 0 when the running copy acknowledged, 1 when it did not,
        // 2 when the copy could not even be reached.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
        if (::write(fd, request.constData(), size_t(request.size())) != request.size()) _exit(2);
        char reply[8];
        _exit(::read(fd, reply, sizeof reply) > 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) QTest::qWait(10);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QTest::qWait(100);
    QCOMPARE(activations.size(), 0);
    QCOMPARE(copy.f.serials(), QStringList());
}

QTEST_MAIN(OutsideFileLinuxTest)
#include "outside_file_linux_test.moc"
