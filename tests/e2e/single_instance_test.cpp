// One copy per user, with real processes of the program, as every platform has it.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "GeneratedRequest.h"
#include "SingleInstanceFixture.h"

namespace {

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
// start with a file hands it over, by its absolute path, and ends. A name need not be ASCII.
TEST_F(SingleInstanceTest, FilesFromTheCommandLineAreOpenedByTheRunningCopy) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    ASSERT_TRUE(QDir(files.path()).mkpath("later"));
    const QDir later(files.filePath("later"));
    tarnwick::test::WriteGeneratedRequest(files.filePath("first.sac"), {"A-1", "A-2", "A-3"});
    tarnwick::test::WriteGeneratedRequest(later.filePath("other.sac"), {"B-1", "B-2"});
    tarnwick::test::WriteGeneratedRequest(later.filePath("请求 ü.sac"), {"C-1"});

    QProcess* first = startWithFile(files.path(), "first.sac", 3);
    handOver(first, later.path(), "other.sac", 2);
    handOver(first, later.path(), "请求 ü.sac", 1);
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

// A copy killed where it stood holds nothing any more: the next start runs, and a later one hands
// over to it.
TEST_F(SingleInstanceTest, AKilledCopyLeavesTheWayFree) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    tarnwick::test::WriteGeneratedRequest(files.filePath("one.sac"), {"K-1"});
    QProcess* killed = start();
    waitUntilListening();
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));

    QProcess* next = startWithFile(files.path(), "one.sac", 1);
    QProcess* later = start({}, {}, {}, Display::None);
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 0) << errors(later).toStdString();
    EXPECT_TRUE(waitForLog(next, "activation requested").contains("activation requested"));
    EXPECT_EQ(next->state(), QProcess::Running);
}

// A copy that holds the lock but cannot answer, stopped where it stood, makes a later start say so
// and end, soon.
TEST_F(SingleInstanceTest, FirstCopyThatDoesNotAnswerIsReported) {
    QProcess* first = start();
    waitUntilListening();
    ASSERT_TRUE(tarnwick::test::Pause(*first));
    expectUnanswered();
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
    ASSERT_TRUE(tarnwick::test::Pause(*first));

    QProcess* later = start({}, {"four.sac"}, files.path(), Display::None);
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 1);
    EXPECT_TRUE(errors(later).contains("does not respond"));

    ASSERT_TRUE(tarnwick::test::Resume(*first));
    const QString log = waitForLog(first, "its request is dropped");
    EXPECT_TRUE(log.contains("its request is dropped")) << log.toStdString();
    EXPECT_FALSE(log.contains("opened")) << log.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
}

}  // namespace
