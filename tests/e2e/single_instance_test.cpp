// One copy per user, with real processes of the program.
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
        QProcessEnvironment env = Environment(display);
        env.insert("XDG_RUNTIME_DIR", folder.isEmpty() ? runtime_.path() : folder);
        return launch(env, arguments, workingFolder);
    }

    static QProcessEnvironment Environment(Display display = Display::Offscreen) {
        QProcessEnvironment env = tarnwick::test::EnvironmentWithoutDisplay();
        if (display == Display::Offscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "tarnwick.instance.info=true;tarnwick.open.info=true");
        return env;
    }

    // Starts the program without a runtime folder of the session: the lock and the socket go to
    // the temporary folder temporary.
    QProcess* startWithTemporaryFolder(const QString& temporary) {
        QProcessEnvironment env = Environment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", temporary);
        return launch(env);
    }

    QProcess* launch(const QProcessEnvironment& env, const QStringList& arguments = {},
                     const QString& workingFolder = {}) {
        auto p = std::make_unique<QProcess>();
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
    // Answered once: the copy takes requests from its loop, as it does when it is stopped.
    QProcess* answered = start({}, {}, {}, Display::None);
    ASSERT_TRUE(answered->waitForFinished(10000));
    ASSERT_EQ(answered->exitCode(), 0);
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
