#include <windows.h>

// After windows.h: sddl.h needs its types.
#include <sddl.h>

#include <QByteArray>
#include <string>

#include "support/RunningCopy.h"

namespace tarnwick::test {
namespace {

// This process's user as a SID string; empty when it cannot be told.
QString ThisUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    const bool known =
        size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    wchar_t* text = nullptr;
    if (!known ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    const QString user = QString::fromWCharArray(text);
    ::LocalFree(text);
    return user;
}

}  // namespace

bool RunningCopyListens(const QString&) {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    const std::wstring pipe =
        QStringLiteral("\\\\.\\pipe\\Tarnwick-%1-%2").arg(ThisUser()).arg(session).toStdWString();
    // Waiting on the pipe, unlike opening it, takes nothing from the copy. A pipe busy with
    // another start is there as well.
    return ::WaitNamedPipeW(pipe.c_str(), 1) || ::GetLastError() == ERROR_SEM_TIMEOUT;
}

}  // namespace tarnwick::test
