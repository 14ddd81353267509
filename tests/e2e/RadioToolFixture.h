#pragma once

// tarnwick-request radios and read against emulated radios: the tool run to its end or left
// running, and what it wrote, for the cases every platform has and those of one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/Bytes.h"
#include "support/ChildProcess.h"
#include "support/EmulatorProcess.h"
#include "support/RecordBytes.h"
#include "support/RunProcess.h"
#include "support/WaitUntil.h"

namespace tarnwick {

// A silent radio is given up on after about two seconds; everything else ends well before this.
inline constexpr int kToolTimeoutMs = 30'000;

inline test::ProcessRun Tool(const QStringList& arguments) {
    test::RunOptions options;
    options.timeoutMs = kToolTimeoutMs;
    return test::RunProcess(QStringLiteral(TARNWICK_REQUEST_BIN), arguments, options);
}

inline QStringList SortedLines(const QString& text) {
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The request file Tarnwick writes for these serials added in this order.
inline test::Bytes RequestOf(const std::vector<test::Bytes>& serials) {
    Request request;
    for (const test::Bytes& serial : serials)
        EXPECT_EQ(request.add(serial), Request::AddResult::Added);
    const RequestImage image = BuildRequestFile(request.table());
    return test::Bytes(image.begin(), image.end());
}

// The feature slots 0-2 of each record of the request file at path, by its serial.
inline std::map<std::string, FeatureSlots> FeaturesIn(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    EXPECT_EQ(read.outcome, RequestFileRead::Outcome::Accepted) << path.toStdString();
    return test::FeaturesBySerial(read.table);
}

// Radio emulators, each on an image, running as long as this lives.
class Emulators {
public:
    // An emulated radio on the image at path, once it is ready: options after --image.
    void start(const QString& path, const QStringList& options) {
        auto& emulator =
            emulators_.emplace_back(std::make_unique<EmulatorProcess>(RADIO_EMULATOR_BIN));
        ASSERT_TRUE(emulator->start(QStringList{"--image", path, "--create"} + options))
            << "the emulator on " << path.toStdString() << " did not come up";
    }

private:
    std::vector<std::unique_ptr<EmulatorProcess>> emulators_;
};

// The tool left running, its two outputs gathered as they come.
class RunningTool {
public:
    // prepare sets the process up before it starts: by default tied to the test, and where
    // Ctrl+C can reach it (test::PrepareChild).
    explicit RunningTool(const QStringList& arguments,
                         const std::function<void(QProcess&)>& prepare = test::PrepareChild) {
        prepare(process_);
        process_.start(QStringLiteral(TARNWICK_REQUEST_BIN), arguments);
        EXPECT_TRUE(process_.waitForStarted());
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;
    ~RunningTool() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits until the standard output holds text count times, or the standard error does when
    // onErr; false when it does not in time.
    bool waitFor(const QString& text, int count = 1, bool onErr = false) {
        return test::WaitUntil(
            [&] {
                process_.waitForReadyRead(10);
                out_ += QString::fromUtf8(process_.readAllStandardOutput());
                err_ += QString::fromUtf8(process_.readAllStandardError());
                return (onErr ? err_ : out_).count(text) >= count;
            },
            std::chrono::seconds(10));
    }
    const QProcess& process() const { return process_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // Asks the tool to end with ask (test::AskToEnd, test::Interrupt); its exit status, -1 when
    // it could not be asked or does not end normally and in time.
    int endWith(const std::function<bool(const QProcess&)>& ask) {
        if (!ask(process_) || !process_.waitForFinished(kToolTimeoutMs) ||
            process_.exitStatus() != QProcess::NormalExit)
            return -1;
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        err_ += QString::fromUtf8(process_.readAllStandardError());
        return process_.exitCode();
    }
    const QString& out() const { return out_; }
    const QString& err() const { return err_; }

private:
    QProcess process_;
    QString out_;
    QString err_;
};

}  // namespace tarnwick
