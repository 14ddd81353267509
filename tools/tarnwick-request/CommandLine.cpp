#include "tools/tarnwick-request/CommandLine.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "request/FeatureNames.h"
#include "seriallist/ListFormat.h"

namespace tarnwick::requesttool {
namespace {

constexpr QStringView kOutputShort = u"-o";

// The features named in a comma-separated list by the names of a serial list's feature columns,
// asked for in line; the error's text when one is not such a name.
QString StoreFeatures(CommandLine& line, const QString& names) {
    for (const QString& name : names.split(u',')) {
        const std::optional<std::size_t> field = FieldNamed(name.toUtf8());
        if (!field || *field == kSerialField) {
            QStringList known;
            for (const FeatureName& feature : kFeatureNames)
                known.append(QString::fromLatin1(feature.argument));
            return QStringLiteral("--features: unknown feature \"%1\" (known: %2)")
                .arg(name, known.join(u','));
        }
        line.features[*field - 1] = true;
    }
    return {};
}

// An option that takes a value: its long name, which of the command's options it belongs to, what
// its value is (for the message when it is missing), and where the value goes (the error's text
// when it is not one the option takes).
struct ValueOption {
    QStringView name;
    bool CommandOptions::*accepted;
    const char* value;
    QString (*store)(CommandLine& line, const QString& value);
};

constexpr std::array kValueOptions = {
    ValueOption{u"--output", &CommandOptions::output, "a file name",
                [](CommandLine& line, const QString& value) {
                    line.output = value;
                    return QString();
                }},
    ValueOption{u"--device", &CommandOptions::disks, "a path",
                [](CommandLine& line, const QString& value) {
                    line.devices.append(value);
                    return QString();
                }},
    ValueOption{u"--sysfs", &CommandOptions::disks, "a folder",
                [](CommandLine& line, const QString& value) {
                    line.sysfs = value;
                    return QString();
                }},
    ValueOption{u"--dev", &CommandOptions::disks, "a folder",
                [](CommandLine& line, const QString& value) {
                    line.dev = value;
                    return QString();
                }},
    ValueOption{u"--add", &CommandOptions::add, "a file name",
                [](CommandLine& line, const QString& value) {
                    line.add = value;
                    return QString();
                }},
    ValueOption{u"--features", &CommandOptions::add, "a list of features", &StoreFeatures},
};

// The value option argument names, given as "--name" or "--name=VALUE"; none when it names no
// option the command takes.
const ValueOption* FindValueOption(QStringView argument, CommandOptions accepted) {
    const QStringView name = argument.left(argument.indexOf(u'='));
    for (const ValueOption& option : kValueOptions) {
        if (accepted.*option.accepted && name == option.name) return &option;
    }
    return nullptr;
}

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
        } else if (accepted.watch && argument == u"--watch") {
            line.watch = true;
        } else if (const ValueOption* option = FindValueOption(argument, accepted)) {
            QString error;
            if (argument.size() > option->name.size()) {
                error = option->store(line, argument.sliced(option->name.size() + 1));
            } else if (++i == arguments.size()) {
                return QStringLiteral("%1 needs %2").arg(argument, QLatin1String(option->value));
            } else {
                error = option->store(line, arguments[i]);
            }
            if (!error.isEmpty()) return error;
        } else if (accepted.output && argument == kOutputShort) {
            if (++i == arguments.size())
                return QStringLiteral("%1 needs a file name").arg(argument);
            line.output = arguments[i];
        } else if (accepted.output && argument.startsWith(kOutputShort)) {
            line.output = argument.sliced(kOutputShort.size());
        } else {
            return QStringLiteral("unknown option %1").arg(argument);
        }
    }
    if (line.add.isEmpty() && std::ranges::any_of(line.features, std::identity()))
        return QStringLiteral("--features needs --add");
    return line;
}

}  // namespace tarnwick::requesttool
