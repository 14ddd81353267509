#include <QByteArrayList>
#include <cstdio>

#include "app/CTarnwickApp.h"
#include "app/core/CommandLine.h"
#include "files/FileSizeSignal.h"
#include "request/LocaleEncoding.h"

int main(int argc, char* argv[]) {
    // Qt takes up the user's locale on Linux alone.
    tarnwick::UseTheUsersEncoding();
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i) arguments << QByteArray(argv[i]);
    const tarnwick::CommandLine commandLine = tarnwick::ParseCommandLine(arguments);
    switch (commandLine.action) {
        case tarnwick::CommandLine::Action::Print:
            std::fputs(qPrintable(commandLine.output), stdout);
            // Help or a version that never reached its reader is not a success.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case tarnwick::CommandLine::Action::Fail:
            std::fputs(qPrintable(commandLine.output), stderr);
            return 2;
        case tarnwick::CommandLine::Action::Run:
            break;
    }
    tarnwick::IgnoreFileSizeSignal();
    return tarnwick::CTarnwickApp().run(argv[0], commandLine);
}
