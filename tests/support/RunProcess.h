#pragma once

// A program run to its end from a test: its standard input given in full, its exit status and
// both outputs collected.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <ostream>

namespace tarnwick::test {

struct ProcessRun {
    int exitCode = -1;  // -1 when the program did not start or did not end normally
    QString out;        // stdout, as UTF-8
    QString err;        // stderr, as UTF-8
};

// Prints the exit status and both outputs, for a failed expectation's message.
std::ostream& operator<<(std::ostream& os, const ProcessRun& run);

struct RunOptions {
    QString workingDirectory;  // empty: the test's own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray input;  // all of stdin; it is closed after these bytes
    int timeoutMs = 30'000;
};

// Runs program to its end. A program that does not start, does not end within the timeout or
// crashes is a test failure, and gives exit code -1.
ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                      const RunOptions& options = {});

// The test's environment without the variables that name a display: what a program meets on a
// console.
QProcessEnvironment EnvironmentWithoutDisplay();

}  // namespace tarnwick::test
