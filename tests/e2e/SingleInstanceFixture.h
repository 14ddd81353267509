#pragma once

// Real processes of the program started one after another, each with the runtime folder it is
// given, for the cases of one copy per user that every platform has and those of one.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RunProcess.h"
#include "support/RunningCopy.h"
#include "support/WaitUntil.h"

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
        tarnwick::test::PrepareChild(*p);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(workingFolder);
        p->start(QStringLiteral(TARNWICK_BIN), arguments);
        EXPECT_TRUE(p->waitForStarted(5000));
        processes_.push_back(std::move(p));
        return processes_.back().get();
    }

    // Waits until the running copy listens for later ones.
    void waitUntilListening() {
        ASSERT_TRUE(tarnwick::test::WaitUntil(
            [this] { return tarnwick::test::RunningCopyListens(runtime_.path()); },
            std::chrono::seconds(10)))
            << "no copy listens";
    }

    static void waitForFile(const QString& path) {
        ASSERT_TRUE(tarnwick::test::WaitUntil([&path] { return QFile::exists(path); },
                                              std::chrono::seconds(10)))
            << path.toStdString();
    }

    // Starts the first copy in folder with the request file name there, holding records, and waits
    // until it has opened it: by then it listens.
    QProcess* startWithFile(const QString& folder, const QString& name, int records) {
        QProcess* first = start({}, {name}, folder);
        const QString opened = OpenedLine(QDir(folder).filePath(name), records);
        const QString log = waitForLog(first, opened);
        EXPECT_TRUE(log.contains(opened)) << log.toStdString();
        return first;
    }

    // A later start in folder with the request file name there, holding records: it hands the
    // file over by its absolute path and ends, and the running copy first opens it.
    void handOver(QProcess* first, const QString& folder, const QString& name, int records) {
        SCOPED_TRACE(name.toStdString());
        QProcess* later = start({}, {name}, folder);
        ASSERT_TRUE(later->waitForFinished(10000));
        EXPECT_EQ(later->exitCode(), 0);
        EXPECT_TRUE(errors(later).contains("asked the running copy to come forward"));
        // The running copy opens it as Open would: the path as Qt writes it, on Windows too.
        const QString opened = OpenedLine(QDir(folder).filePath(name), records);
        const QString log = waitForLog(first, opened);
        EXPECT_TRUE(log.contains(opened)) << log.toStdString();
    }

    // A later start with folder as its runtime folder, where a copy holds the lock but does not
    // answer: it says so and ends, soon.
    void expectUnanswered(const QString& folder = {}) {
        QElapsedTimer clock;
        clock.start();
        QProcess* later = start(folder, {}, {}, Display::None);
        ASSERT_TRUE(later->waitForFinished(4000)) << "the later start hangs";
        std::cout << "the later start ended after " << clock.elapsed() << " ms\n";
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 1);
        EXPECT_TRUE(errors(later).contains("already running but does not respond"));
    }

    // What a copy logs when its window opens the request file at path, holding records.
    static QString OpenedLine(const QString& path, int records) {
        return QString("opened %1: the window shows %2 records").arg(path).arg(records);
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

    // The program writes UTF-8: the tests' locale on Linux, its code page on Windows.
    static QString errors(QProcess* p) { return QString::fromUtf8(p->readAllStandardError()); }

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
