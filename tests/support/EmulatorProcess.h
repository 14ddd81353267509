#pragma once

// The radio emulator run as a child process, for the end-to-end tests and the benchmarks.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/ChildProcess.h"
#include "tools/radio-emulator/EmulatorOptions.h"

namespace tarnwick {

class EmulatorProcess {
public:
    explicit EmulatorProcess(const QString& program) {
        process_.setProgram(program);
        // Should the caller crash, the emulator goes with it instead of polling on forever.
        test::PrepareChild(process_);
    }
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;
    ~EmulatorProcess() { stop(); }

    // Starts the emulator and waits for its ready line; false when it does not come in time.
    bool start(const QStringList& arguments, int timeoutMs = 10'000) {
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        const QDeadlineTimer deadline(timeoutMs);
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                return false;
            }
        }
        return process_.readLine().startsWith(
            QByteArray(kEmulatorReadyWord.data(), kEmulatorReadyWord.size()));
    }

    // Asks the emulator to end as the system asks a program to (test::AskToEnd) and waits; true
    // when it stopped cleanly.
    bool stop() {
        if (process_.state() == QProcess::NotRunning) {
            return false;
        }
        if (!test::AskToEnd(process_) || !process_.waitForFinished(5'000)) {
            process_.kill();
            process_.waitForFinished();
            return false;
        }
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

}  // namespace tarnwick
