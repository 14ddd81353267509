#include <windows.h>

#include <QString>
#include <QStringList>
#include <cstdio>

#include "support/ChildProcess.h"

// The system's own stop and go of a whole process, as debuggers use it: stopping each thread of a
// snapshot would miss a thread started meanwhile.
extern "C" {
NTSYSAPI LONG NTAPI NtSuspendProcess(HANDLE process);
NTSYSAPI LONG NTAPI NtResumeProcess(HANDLE process);
}

namespace tarnwick::test {
namespace {

// Puts the test's own process into a job that ends every process in it when its last handle
// closes: the test's, as the test ends however it ends. The processes the test starts are in the
// job from their start.
void JoinJobEndingWithTheTest() {
    [[maybe_unused]] static const bool joined = [] {
        const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        const bool done = job != nullptr &&
                          ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                                    sizeof limits) &&
                          ::AssignProcessToJobObject(job, ::GetCurrentProcess());
        if (!done) {
            std::fprintf(stderr, "no job ends the test's programs with it (error %lu)\n",
                         ::GetLastError());
        }
        return done;
    }();
}

// Runs action on the child's process handle; false when it cannot be had or action fails.
template <typename Action>
bool OnProcess(const QProcess& process, DWORD rights, Action action) {
    const HANDLE handle = ::OpenProcess(rights, FALSE, static_cast<DWORD>(process.processId()));
    if (handle == nullptr) return false;
    const bool done = action(handle);
    ::CloseHandle(handle);
    return done;
}

}  // namespace

void PrepareChild(QProcess& process) {
    JoinJobEndingWithTheTest();
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags = (arguments->flags & ~DWORD{CREATE_NO_WINDOW}) | CREATE_NEW_CONSOLE;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
}

bool Interrupt(const QProcess& process) {
    if (process.processId() == 0) return false;
    return QProcess::execute(QStringLiteral(SEND_CTRL_C_BIN),
                             {QString::number(process.processId())}) == 0;
}

bool AskToEnd(const QProcess& process) {
    return Interrupt(process);
}

bool Pause(const QProcess& process) {
    return OnProcess(process, PROCESS_SUSPEND_RESUME,
                     [](HANDLE handle) { return NtSuspendProcess(handle) >= 0; });
}

bool Resume(const QProcess& process) {
    return OnProcess(process, PROCESS_SUSPEND_RESUME,
                     [](HANDLE handle) { return NtResumeProcess(handle) >= 0; });
}

}  // namespace tarnwick::test
