// tarnwick-request: shows, checks, exports, creates and merges Tarnwick request files, and reads
// radios into them, from the command line. See --help and docs/man/tarnwick-request.1.
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <variant>

#include "files/FileError.h"
#include "files/FileName.h"
#include "files/FileSizeSignal.h"
#include "request/LocaleEncoding.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace {

using namespace tarnwick::requesttool;

constexpr const char kToolHelp[] = R"(Usage: tarnwick-request COMMAND [ARGUMENTS]

Reads, checks and makes Tarnwick request files (.sac) and serial lists (CSV), and reads the
serial numbers of the radios connected.

Commands:
  show FILE.sac                  the records of a request file as a table
  export FILE.sac [-o OUT.csv]   the records of a request file as a serial list
  create -o OUT.sac LIST...      a request file from serial lists ("-" is standard input)
  check FILE|FOLDER...           whether each file is a request file
  merge -o OUT.sac FILE.sac...   one request file from the records of several
  radios                         the USB disks a radio may be, and whether each is one
  read [--add FILE.sac [--features LIST]] [--watch]
                                 the model and serial number of every radio connected

"tarnwick-request COMMAND --help" describes a command and its exit statuses;
"tarnwick-request --version" prints the version. Results go to standard output, errors to
standard error. Arguments that are not understood, and file names that are not text in this
computer's character set, end the tool with exit status 64.
)";

// One line for what is wrong, one for where the command line is described: the help itself
// would bury the error.
int UsageError(const QString& text, const QString& command = {}) {
    const QString tool = command.isEmpty() ? QStringLiteral("tarnwick-request")
                                           : QStringLiteral("tarnwick-request ") + command;
    Print(stderr, QStringLiteral("tarnwick-request: %1\nTry '%2 --help'.\n").arg(text, tool));
    return kExitUsage;
}

int Run(const QStringList& arguments) {
    if (arguments.isEmpty()) return UsageError(QStringLiteral("no command given"));
    const QString& name = arguments.front();
    if (name == u"-h" || name == u"--help") {
        std::fputs(kToolHelp, stdout);
        return kExitOk;
    }
    if (name == u"-V" || name == u"--version") {
        std::fputs("tarnwick-request " TARNWICK_VERSION "\n", stdout);
        return kExitOk;
    }
    const auto commands = Commands();
    const auto command = std::ranges::find_if(
        commands, [&name](const Command& c) { return name == QLatin1String(c.name); });
    if (command == commands.end()) {
        return UsageError(QStringLiteral("unknown command %1").arg(name));
    }
    const auto parsed = ParseCommandLine(arguments.sliced(1), command->options);
    if (const auto* error = std::get_if<QString>(&parsed)) return UsageError(*error, name);
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.help) {
        std::fputs(command->help, stdout);
        return kExitOk;
    }
    if (command->outputRequired && line.output.isEmpty()) {
        return UsageError(QStringLiteral("%1 needs -o OUT").arg(name), name);
    }
    const auto operands = static_cast<int>(line.operands.size());
    if (operands < command->minOperands ||
        (command->maxOperands != kAnyNumber && operands > command->maxOperands)) {
        return UsageError(QStringLiteral("wrong number of files for %1").arg(name), name);
    }
    const int status = command->run(line);
    // OUT is in place by now: a report that cannot be printed must not say that it is not.
    if (status == kExitOk && !line.output.isEmpty() && !IsStandardStream(line.output) &&
        !FlushResults()) {
        Print(stderr, QStringLiteral("tarnwick-request: %1 was written; only its report was lost\n")
                          .arg(line.output));
        return kExitReportLost;
    }
    return status;
}

// The first argument whose bytes would not reach the file system as given, or none.
const char* NameNotKept(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!tarnwick::KeepsItsBytes(argv[i])) return argv[i];
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardStreamsBinary();
    tarnwick::IgnoreFileSizeSignal();
    // Serial numbers convert as they do when typed in the window: in the user's encoding.
    tarnwick::UseTheUsersEncoding();
    const QCoreApplication application(argc, argv);
    if (const char* name = NameNotKept(argc, argv)) {
        Print(stderr, QStringLiteral("tarnwick-request: %1\n")
                          .arg(tarnwick::FileErrorText(tarnwick::FileError::NameNotText,
                                                       tarnwick::ShownName(name))));
        return kExitUsage;
    }
    const int status = Run(QCoreApplication::arguments().sliced(1));
    if (status == kExitReportLost) return status;
    // A result that never reached its reader is not a success.
    return FlushResults() ? status : kExitWriteFailed;
}
