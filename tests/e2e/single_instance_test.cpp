// One copy per user, with real processes of the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "GeneratedRequest.h"
#include "support/RunProcess.h"
#include "support/WaitUntil.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime_.isValid()); }
    void TearDown() override {
        for (auto& p : processes_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    enum class Display { Offscreen, None };

    // Starts the program with folder (by default runtime_) as the user's runtime folder. Without
    // a display, making the application object would end the program: a later start that hands
    // over must not need one.
    QProcess* start(const QString& folder = {}, const QStringList& arguments = {},
                    const QString& workingFolder = {}, Display display = Display::Offscreen) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = tarnwick::test::EnvironmentWithoutDisplay();
        if (display == Display::Offscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", folder.isEmpty() ? runtime_.path() : folder);
        env.insert("QT_LOGGING_RULES", "tarnwick.instance.info=true;tarnwick.open.info=true");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(workingFolder);
        p->start(QStringLiteral(TARNWICK_BIN), arguments);
        EXPECT_TRUE(p->waitForStarted(5000));
        processes_.push_back(std::move(p));
        return processes_.back().get();
    }

    // Waits until the running copy listens for later ones.
    void waitUntilListening() { waitForFile(runtime_.filePath("tarnwick.socket")); }

    static void waitForFile(const QString& path) {
        ASSERT_TRUE(tarnwick::test::WaitUntil([&path] { return QFile::exists(path); },
                                              std::chrono::seconds(10)))
            << path.toStdString();
    }

    // QProcess learns that a process ended only while it waits.
    int runningCount() {
        int running = 0;
        for (auto& p : processes_)
            running += !p->waitForFinished(5) && p->state() == QProcess::Running;
        return running;
    }

    // The process number a lock file names.
    static qint64 LockOwner(const QString& path) {
        QFile lock(path);
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    }

    static QString errors(QProcess* p) { return QString::fromLocal8Bit(p->readAllStandardError()); }

    // What p logged until it logged text, or until a few seconds passed.
    static QString waitForLog(QProcess* p, const QString& text) {
        QDeadlineTimer deadline(5000);
        QString log;
        while (!log.contains(text) && !deadline.hasExpired()) {
            p->waitForReadyRead(100);
            log += errors(p);
        }
        return log;
    }

    QTemporaryDir runtime_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceTest, SecondCopyBringsTheFirstForwardAndEnds) {
    QProcess* first = start();
    waitUntilListening();
    QProcess* second = start({}, {}, {}, Display::None);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(errors(second).contains("asked the running copy to come forward"));

    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(waitForLog(first, "activation requested").contains("activation requested"));
}

// A file named at start-up is opened as Open opens it, with its absolute path shown; a later
// start with a file hands it over, by its absolute path, and ends. A line end in a name is part
// of the name.
TEST_F(SingleInstanceTest, FilesFromTheCommandLineAreOpenedByTheRunningCopy) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    ASSERT_TRUE(QDir(files.path()).mkpath("later"));
    tarnwick::test::WriteGeneratedRequest(files.filePath("first.sac"), {"A-1", "A-2", "A-3"});
    tarnwick::test::WriteGeneratedRequest(files.filePath("later/other.sac"), {"B-1", "B-2"});
    tarnwick::test::WriteGeneratedRequest(files.filePath("later/two\nlines.sac"), {"C-1"});

    QProcess* first = start({}, {"first.sac"}, files.path());
    const QString opened =
        QString("opened %1: the window shows 3 records from %1").arg(files.filePath("first.sac"));
    EXPECT_TRUE(waitForLog(first, opened).contains(opened));

    QProcess* second = start({}, {"other.sac"}, files.filePath("later"));
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(errors(second).contains("asked the running copy to come forward"));
    const QString handedOver = QString("opened %1: the window shows 2 records from %1")
                                   .arg(files.filePath("later/other.sac"));
    EXPECT_TRUE(waitForLog(first, handedOver).contains(handedOver));

    QProcess* third = start({}, {"two\nlines.sac"}, files.filePath("later"));
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    const QString twoLines = QString("opened %1: the window shows 1 records")
                                 .arg(files.filePath("later/two\nlines.sac"));
    EXPECT_TRUE(waitForLog(first, twoLines).contains(twoLines));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ManyStartsAtOnceLeaveExactlyOne) {
    constexpr int kStarts = 6;
    for (int i = 0; i < kStarts; ++i) start();
    QDeadlineTimer deadline(20000);
    while (runningCount() > 1 && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(runningCount(), 1);
    // And it stays the one: nothing ended that should run.
    QThread::msleep(300);
    EXPECT_EQ(runningCount(), 1);
    for (auto& p : processes_) {
        if (p->state() == QProcess::NotRunning) {
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
    }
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

// A copy that holds the lock but cannot answer makes a later start say so and end, soon.
TEST_F(SingleInstanceTest, FirstCopyThatDoesNotAnswerIsReported) {
    // Longer than a local socket's address can be: the first copy runs but cannot listen.
    const QString deep = runtime_.filePath(QString(60, u'd') + "/" + QString(60, u'e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(
        deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    struct Case {
        const char* name;
        QString folder;
        bool stop;  // the first copy listens, then is stopped
    };
    for (const Case& c :
         {Case{"stopped", runtime_.path(), true}, Case{"socket path too long", deep, false}}) {
        SCOPED_TRACE(c.name);
        QProcess* first = start(c.folder);
        if (c.stop) {
            waitUntilListening();
            ::kill(static_cast<pid_t>(first->processId()), SIGSTOP);
        } else {
            waitForFile(QDir(c.folder).filePath("tarnwick.lock"));
        }

        QElapsedTimer clock;
        clock.start();
        QProcess* second = start(c.folder, {}, {}, Display::None);
        ASSERT_TRUE(second->waitForFinished(4000)) << "the later start hangs";
        std::cout << c.name << ": the later start ended after " << clock.elapsed() << " ms\n";
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 1);
        EXPECT_TRUE(errors(second).contains("already running but does not respond"));
        first->kill();
        first->waitForFinished(5000);
    }
}

// A later start that got no answer from a stopped copy has told its user so and ended: when the
// copy goes on, the file that start named is not opened after all.
TEST_F(SingleInstanceTest, AHandOverThatWasNeverAnsweredIsDropped) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    tarnwick::test::WriteGeneratedRequest(files.filePath("four.sac"), {"D-1", "D-2", "D-3", "D-4"});
    QProcess* first = start();
    waitUntilListening();
    ::kill(static_cast<pid_t>(first->processId()), SIGSTOP);

    QProcess* later = start({}, {"four.sac"}, files.path(), Display::None);
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 1);
    EXPECT_TRUE(errors(later).contains("does not respond"));

    ::kill(static_cast<pid_t>(first->processId()), SIGCONT);
    const QString log = waitForLog(first, "its request is dropped");
    EXPECT_TRUE(log.contains("its request is dropped")) << log.toStdString();
    EXPECT_FALSE(log.contains("opened")) << log.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
}

}  // namespace
