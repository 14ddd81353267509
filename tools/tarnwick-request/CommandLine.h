#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace tarnwick::requesttool {

// The options a command takes besides --help.
struct CommandOptions {
    bool output = false;  // -o OUT, --output OUT
    bool force = false;   // --force
};

// A command's arguments after its name.
struct CommandLine {
    QStringList operands;  // in the order given
    QString output;        // empty when not given
    bool force = false;
    bool help = false;
};

// The arguments of a command that takes the given options: options and operands in any order,
// "--" ends the options and "-" is an operand. The error's text when an argument is not one the
// command knows.
std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments,
                                                    CommandOptions accepted);

}  // namespace tarnwick::requesttool
