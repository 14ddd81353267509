#pragma once

// What a test does to the programs it starts where Linux and Windows differ: ties each to the test,
// so that none runs on after the test however it ends; presses the user's Ctrl+C; asks a program
// to end; stops a program where it is and lets it go on. Each platform's way is in a file of its
// own.

#include <QProcess>

namespace tarnwick::test {

// Call before process.start(). The child ends when the test does (Linux: SIGTERM when the thread
// that started it ends; Windows: the test's job ends every process in it with the test), and on
// Windows it runs on a hidden console of its own, which Interrupt needs: Ctrl+C reaches the
// processes of one console.
void PrepareChild(QProcess& process);

// The user's Ctrl+C: SIGINT on Linux, Ctrl+C on the child's console on Windows. False when it
// could not be sent.
bool Interrupt(const QProcess& process);

// Asks the child to end as the system asks a program to: SIGTERM on Linux. Windows asks a console
// program by closing its console, which a test cannot do: there it is Ctrl+C. False when it could
// not be asked.
bool AskToEnd(const QProcess& process);

// Stops every thread of the child where it is, as SIGSTOP does, and lets them go on. False when
// the child could not be stopped or let go.
bool Pause(const QProcess& process);
bool Resume(const QProcess& process);

}  // namespace tarnwick::test
