#pragma once

#include <span>

#include "tools/tarnwick-request/CommandLine.h"

namespace tarnwick::requesttool {

// The tool's exit statuses.
enum ExitStatus : int {
    kExitOk = 0,
    // check: a file is not a request file; create: a line of a list is refused, or a list holds no
    // serial numbers; merge: more than 1000 records, or a record without a serial number.
    kExitRefused = 1,
    kExitFileRefused = 2,   // an input file cannot be used: not a request file, or not readable
    kExitOutputExists = 3,  // OUT exists and --force was not given
    kExitWriteFailed = 4,   // OUT could not be written
    kExitReportLost = 5,    // OUT was written, but the report of it could not be
    // read: no radio was read though radios were found; none was found.
    kExitNoneRead = 1,
    kExitNoRadio = 2,
    kExitNotARequest = 6,  // read --add: the file there is not a request file, or cannot be read
    kExitUsage = 64,       // arguments the tool does not understand
};

inline constexpr int kAnyNumber = -1;

struct Command {
    const char* name;
    const char* help;  // the text of --help; its first line is the usage
    CommandOptions options;
    bool outputRequired;
    int minOperands;
    int maxOperands;  // kAnyNumber: no limit
    int (*run)(const CommandLine& line);
};

// Every command, in the order the tool's help lists them.
std::span<const Command> Commands();

int RunShow(const CommandLine& line);
int RunExport(const CommandLine& line);
int RunCheck(const CommandLine& line);
int RunCreate(const CommandLine& line);
int RunMerge(const CommandLine& line);
int RunRadios(const CommandLine& line);
int RunRead(const CommandLine& line);

}  // namespace tarnwick::requesttool
