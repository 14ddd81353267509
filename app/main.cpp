#include <QByteArrayList>
#include <clocale>
#include <cstdio>

#include "app/CTarnwickApp.h"
#include "app/core/CommandLine.h"
#include "files/FileSizeSignal.h"

int main(int argc, char* argv[]) {
    // Serials are stored in the user's encoding: on Windows the ANSI code page, which the C
    // runtime takes up only when asked (Qt asks on Linux alone).
    std::setlocale(LC_CTYPE, "");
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
