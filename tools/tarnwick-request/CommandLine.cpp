#include "tools/tarnwick-request/CommandLine.h"

namespace tarnwick::requesttool {
namespace {

constexpr QStringView kOutputEquals = u"--output=";
constexpr QStringView kOutputShort = u"-o";

}  // namespace

std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments,
                                                    CommandOptions accepted) {
    CommandLine line;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options || argument == u"-" || !argument.startsWith(u'-')) {
            line.operands.append(argument);
        } else if (argument == u"--") {
            options = false;
        } else if (argument == u"-h" || argument == u"--help") {
            line.help = true;
        } else if (accepted.force && argument == u"--force") {
            line.force = true;
        } else if (accepted.output && (argument == kOutputShort || argument == u"--output")) {
            if (++i == arguments.size())
                return QStringLiteral("%1 needs a file name").arg(argument);
            line.output = arguments[i];
        } else if (accepted.output && argument.startsWith(kOutputEquals)) {
            line.output = argument.sliced(kOutputEquals.size());
        } else if (accepted.output && argument.startsWith(kOutputShort)) {
            line.output = argument.sliced(kOutputShort.size());
        } else {
            return QStringLiteral("unknown option %1").arg(argument);
        }
    }
    return line;
}

}  // namespace tarnwick::requesttool
