#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <variant>

#include "request/FeatureSelection.h"

namespace tarnwick::requesttool {

// The options a command takes besides --help.
struct CommandOptions {
    bool output = false;  // -o OUT, --output OUT
    bool force = false;   // --force
    bool disks = false;   // --device PATH (repeatable), --sysfs DIR, --dev DIR
    bool add = false;     // --add FILE.sac, --features LIST
    bool watch = false;   // --watch
};

// A command's arguments after its name.
struct CommandLine {
    QStringList operands;  // in the order given
    QString output;        // empty when not given
    bool force = false;
    bool help = false;
    QStringList devices;  // the disks or images named by --device, in the order given
    QString sysfs;        // empty: the system's own
    QString dev;          // empty: the system's own
    QString add;          // empty when not given
    // The features asked for each serial added (--features): feature n where features[n].
    std::array<bool, kFeatureCount> features{};
    bool watch = false;
};

// The arguments of a command that takes the given options: options and operands in any order,
// "--" ends the options and "-" is an operand. An option's value follows it as the next argument
// or after "=". The error's text when an argument is not one the command knows.
std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments,
                                                    CommandOptions accepted);

}  // namespace tarnwick::requesttool
