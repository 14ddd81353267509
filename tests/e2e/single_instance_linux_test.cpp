// One copy per user where Linux's lock file, socket and users make the case: a copy ending or
// killed, a socket that cannot be made, runtime folders that are missing or not the user's own,
// and another user's files in the shared temporary folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <functional>
#include <iostream>

#include "GeneratedRequest.h"
#include "SingleInstanceFixture.h"

namespace {

// A line end in a name is part of the name: the running copy opens that file.
TEST_F(SingleInstanceTest, ALineEndInANameIsPartOfTheName) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    tarnwick::test::WriteGeneratedRequest(files.filePath("first.sac"), {"A-1", "A-2", "A-3"});
    tarnwick::test::WriteGeneratedRequest(files.filePath("two\nlines.sac"), {"C-1"});
    QProcess* first = startWithFile(files.path(), "first.sac", 3);
    handOver(first, files.path(), "two\nlines.sac", 1);
    EXPECT_EQ(first->state(), QProcess::Running);
}
// A copy on its way out still holds the lock but hangs up on a later start without an answer; a
// moment later the lock is free. The later start waits for that and runs, instead of calling
// the ending copy unresponsive.
TEST_F(SingleInstanceTest, AStartWhileTheRunningCopyEndsRunsInItsPlace) {
    QLockFile lock(runtime_.filePath("tarnwick.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    const QByteArray socketPath = QFile::encodeName(runtime_.filePath("tarnwick.socket"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);

    QProcess* later = start();
    // The later start connects and waits for an answer; then the ending copy hangs up and, a
    // moment later, lets go of the lock.
    QThread::msleep(300);
    ::close(listening);
    ::unlink(socketPath.constData());
    QThread::msleep(100);
    lock.unlock();

    waitUntilListening();
    EXPECT_FALSE(later->waitForFinished(300))
        << "exit code " << later->exitCode() << ": " << errors(later).toStdString();
    EXPECT_EQ(later->state(), QProcess::Running);
}

// A lock whose owner no longer holds it is taken over, whatever process its number names now.
TEST_F(SingleInstanceTest, LockOfACrashedCopyIsTakenOver) {
    const QString lockPath = runtime_.filePath("tarnwick.lock");
    // A process the lock can name that is alive and carries the program's name, but is none.
    const QString impostor = runtime_.filePath("Tarnwick");
    ASSERT_TRUE(QFile::copy("/bin/sleep", impostor));
    QProcess sleeper;
    sleeper.start(impostor, {"30"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    struct Case {
        const char* name;
        bool numberReused;  // the crashed copy's number now belongs to a live "Tarnwick"
    };
    for (const Case& c : {Case{"owner gone", false}, Case{"number reused", true}}) {
        SCOPED_TRACE(c.name);
        QProcess* crashed = start();
        waitUntilListening();
        ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
        ASSERT_TRUE(crashed->waitForFinished(5000));
        ASSERT_TRUE(QFile::exists(lockPath));
        if (c.numberReused) {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
            QByteArray content = lock.readAll();
            content.replace(0, content.indexOf('\n'), QByteArray::number(sleeper.processId()));
            lock.resize(0);
            lock.write(content);
        }

        QProcess* next = start();
        QDeadlineTimer deadline(3000);
        while (LockOwner(lockPath) != next->processId() && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(LockOwner(lockPath), next->processId()) << "the lock was not taken over";
        EXPECT_EQ(next->state(), QProcess::Running);
        next->kill();
        next->waitForFinished(5000);
    }
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

// A copy that holds the lock but cannot listen, its socket's path longer than a local socket's
// address can be, makes a later start say so and end, soon.
TEST_F(SingleInstanceTest, FirstCopyWithoutASocketIsReported) {
    const QString deep = runtime_.filePath(QString(60, u'd') + "/" + QString(60, u'e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(
        deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    start(deep);
    waitForFile(QDir(deep).filePath("tarnwick.lock"));
    expectUnanswered(deep);
}
const QString kUnguarded = "this copy runs without it";

// Where the session names no runtime folder, the lock and the socket go to a folder of the user's
// own in the temporary folder, made with mode 0700; a later start finds the running copy there.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateOneIsMade) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString own = QDir(temporary.path()).filePath(QString("tarnwick-%1").arg(::geteuid()));
    startWithTemporaryFolder(temporary.path());
    waitForFile(QDir(own).filePath("tarnwick.socket"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QProcess* later = startWithTemporaryFolder(temporary.path());
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(errors(later).contains("asked the running copy to come forward"));
}

// Something in the place of that folder, or a runtime folder open to others, is not used: anyone
// who could put a lock or a socket there first could keep the program from starting. Each start
// runs, says so, and puts nothing anywhere.
TEST_F(SingleInstanceTest, WithoutAPrivateFolderEveryStartRunsAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(const QString& own, const QString& elsewhere)> make;
        bool needsRoot;
    };
    const Case cases[] = {
        {"open to others",
         [](const QString& own, const QString&) {
             ASSERT_TRUE(QDir().mkdir(own));
             ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
         },
         false},
        {"a symbolic link to a private folder",
         [](const QString& own, const QString& elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere, own));
         },
         false},
        {"a file",
         [](const QString& own, const QString&) {
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
        {"another user's",
         [](const QString& own, const QString&) {
             ASSERT_TRUE(QDir().mkdir(own));
             ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        QTemporaryDir temporary;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(temporary.isValid() && elsewhere.isValid());
        const QString openRuntime = QDir(temporary.path()).filePath("runtime");
        ASSERT_TRUE(QDir().mkdir(openRuntime));
        ASSERT_EQ(::chmod(QFile::encodeName(openRuntime).constData(), 0755), 0);
        c.make(QDir(temporary.path()).filePath(QString("tarnwick-%1").arg(::geteuid())),
               elsewhere.path());

        QProcessEnvironment env = Environment();
        env.insert("XDG_RUNTIME_DIR", openRuntime);
        env.insert("TMPDIR", temporary.path());
        QProcess* first = launch(env);
        QProcess* second = launch(env);
        for (QProcess* p : {first, second}) {
            const QString log = waitForLog(p, kUnguarded);
            EXPECT_TRUE(log.contains(kUnguarded)) << log.toStdString();
        }
        EXPECT_FALSE(second->waitForFinished(500)) << errors(second).toStdString();
        EXPECT_EQ(first->state(), QProcess::Running);
        EXPECT_TRUE(QDir(openRuntime).isEmpty());
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        for (QProcess* p : {first, second}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

// Another local user makes, before the victim's first start, everything the victim's start would
// use in the shared temporary folder: the folders named for the victim, and a lock naming a live
// process of theirs that carries the program's name. The victim's start still runs.
TEST_F(SingleInstanceTest, AnotherUserCannotKeepTheProgramFromStarting) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user here";
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is not installed";
    constexpr uid_t kOther = 65534;
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QDir tmp(shared.path());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
    const auto theirs = [](const QString& path) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOther, kOther), 0);
    };

    // A copy's lock, as the program writes it, to name their process in.
    QProcess* crashed = start();
    waitUntilListening();
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(5000));
    QFile crashedLock(runtime_.filePath("tarnwick.lock"));
    ASSERT_TRUE(crashedLock.open(QIODevice::ReadOnly));
    QByteArray lock = crashedLock.readAll();

    ASSERT_TRUE(tmp.mkdir("theirs"));
    const QString impostor = tmp.filePath("theirs/Tarnwick");
    ASSERT_TRUE(QFile::copy("/bin/sleep", impostor));
    QProcess sleeper;
    sleeper.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", impostor, "60"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    lock.replace(0, lock.indexOf('\n'), QByteArray::number(sleeper.processId()));

    const QString uid = QString::number(::geteuid());
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    for (const QString& folder :
         {"tarnwick-" + uid, "runtime-" + QString::fromLocal8Bit(user->pw_name)}) {
        ASSERT_TRUE(tmp.mkdir(folder));
        theirs(tmp.filePath(folder));
    }
    for (const QString& name :
         {"tarnwick-" + uid + ".lock", "tarnwick-" + uid + "/tarnwick.lock"}) {
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(lock), lock.size());
        file.close();
        theirs(file.fileName());
    }

    QProcess* victim = startWithTemporaryFolder(tmp.path());
    EXPECT_FALSE(victim->waitForFinished(3000))
        << "exit code " << victim->exitCode() << ": " << errors(victim).toStdString();
    const QString log = waitForLog(victim, kUnguarded);
    EXPECT_TRUE(log.contains("belongs to another user") && log.contains(kUnguarded))
        << log.toStdString();
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

}  // namespace
