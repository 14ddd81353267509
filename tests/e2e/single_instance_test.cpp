// One copy per user, with real processes of the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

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

    QProcess* start() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("QT_LOGGING_RULES", "tarnwick.instance.info=true");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(TARNWICK_BIN), {});
        EXPECT_TRUE(p->waitForStarted(5000));
        processes_.push_back(std::move(p));
        return processes_.back().get();
    }

    // Waits until the running copy listens for later ones.
    void waitUntilListening() {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(runtime_.filePath("tarnwick.socket")) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(runtime_.filePath("tarnwick.socket")));
    }

    // QProcess learns that a process ended only while it waits.
    int runningCount() {
        int running = 0;
        for (auto& p : processes_)
            running += !p->waitForFinished(5) && p->state() == QProcess::Running;
        return running;
    }

    static QString errors(QProcess* p) { return QString::fromLocal8Bit(p->readAllStandardError()); }

    QTemporaryDir runtime_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceTest, SecondCopyBringsTheFirstForwardAndEnds) {
    QProcess* first = start();
    waitUntilListening();
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(errors(second).contains("asked the running copy to come forward"));

    EXPECT_EQ(first->state(), QProcess::Running);
    QDeadlineTimer deadline(5000);
    QString firstLog;
    while (!firstLog.contains("activation requested") && !deadline.hasExpired()) {
        first->waitForReadyRead(100);
        firstLog += errors(first);
    }
    EXPECT_TRUE(firstLog.contains("activation requested"));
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

TEST_F(SingleInstanceTest, LockOfACrashedCopyIsTakenOver) {
    QProcess* crashed = start();
    waitUntilListening();
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(runtime_.filePath("tarnwick.lock")));

    QProcess* next = start();
    EXPECT_FALSE(next->waitForFinished(1500)) << "the new copy ended instead of running";
    EXPECT_EQ(next->state(), QProcess::Running);
}

}  // namespace
