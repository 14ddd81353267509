/*
 * Runs a program to its end for a test and reports the outcome as a ProcessRun, turning each way a
 * run can go wrong into a gtest failure that names the command line.
 */
#include "support/RunProcess.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <string>

namespace tarnwick::test {

std::ostream& operator<<(std::ostream& os, const ProcessRun& run) {
    return os << "exit code " << run.exitCode << "\nstdout:\n"
              << run.out.toStdString() << "\nstderr:\n"
              << run.err.toStdString();
}

ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                      const RunOptions& options) {
    // This text is only for failure messages: the arguments are joined by single spaces, unquoted.
    const std::string command = (QStringList{program} + arguments).join(' ').toStdString();
    QProcess process;
    process.setWorkingDirectory(options.workingDirectory);
    process.setProcessEnvironment(options.environment);
    process.start(program, arguments);
    if (!process.waitForStarted(options.timeoutMs)) {
        ADD_FAILURE() << command << ": did not start: " << process.errorString().toStdString();
        return {};
    }
    process.write(options.input);
    // Closing stdin after all of input lets a program that reads to end of input see its end
    // instead of waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(options.timeoutMs)) {
        ADD_FAILURE() << command << ": did not end within " << options.timeoutMs << " ms";
        // Killing and then waiting keeps the child from running on after the test; the empty
        // ProcessRun returned has exit code -1 and no output.
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Both outputs are read once the program has ended, so a crashed run still carries them into
    // the failure message; exitCode stays -1 unless the exit was normal.
    ProcessRun run{-1, QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << command << ": crashed\n" << run;
        return run;
    }
    run.exitCode = process.exitCode();
    return run;
}

QProcessEnvironment EnvironmentWithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    return env;
}

}  // namespace tarnwick::test
