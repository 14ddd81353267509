/*
 * Signals a test's child process on Linux. Each helper sends one signal to the QProcess's process
 * id, and PrepareChild has the child receive SIGTERM when its parent dies.
 */
#include <sys/prctl.h>
#include <sys/types.h>

#include <csignal>

#include "support/ChildProcess.h"

namespace tarnwick::test {
namespace {

bool Send(const QProcess& process, int signal) {
    // processId() is 0 when no process runs, and kill(0, …) would signal the whole process group,
    // so only a positive pid is signalled.
    const auto pid = static_cast<pid_t>(process.processId());
    return pid > 0 && ::kill(pid, signal) == 0;
}

}  // namespace

void PrepareChild(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool Interrupt(const QProcess& process) {
    return Send(process, SIGINT);
}

bool AskToEnd(const QProcess& process) {
    return Send(process, SIGTERM);
}

bool Pause(const QProcess& process) {
    return Send(process, SIGSTOP);
}

bool Resume(const QProcess& process) {
    return Send(process, SIGCONT);
}

}  // namespace tarnwick::test
