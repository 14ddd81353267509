/*
 * Turns the raw argv bytes into a CommandLine. Each argument is first checked to keep its bytes
 * and is decoded with the local file-name encoding; the list then goes to QCommandLineParser, and
 * the one optional positional file becomes a clean absolute path against workingFolder. Help and
 * version give Print output, each mistake a Fail message that names the program and points to
 * --help, and anything else Run with the file and the read-on-connect flag. The checks run in a
 * fixed order: bytes, parsing, help, version, then file count, emptiness and path length.
 */
#include "app/core/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include "files/FileError.h"
#include "files/FileName.h"

namespace tarnwick {
namespace {

// Example: program "tarnwick" and message "x" give "tarnwick: x\nTry 'tarnwick --help' for more
// information.\n", with file left empty.
CommandLine Failure(const QString& program, const QString& message) {
    return {CommandLine::Action::Fail,
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, message),
            {}};
}

// The parser names the program only from a running application, which does not exist yet.
QString HelpText(const QCommandLineParser& parser, const QString& program) {
    // Keeps the parser's help from its first newline on and puts this usage line in place of the
    // parser's first line.
    const QString text = parser.helpText();
    return QStringLiteral("Usage: %1 [options] [file]").arg(program) +
           text.mid(text.indexOf(QLatin1Char('\n')));
}

}  // namespace

CommandLine ParseCommandLine(const QByteArrayList& argumentBytes, const QString& workingFolder) {
    QStringList arguments;
    for (const QByteArray& argument : argumentBytes) arguments << QFile::decodeName(argument);
    // Only the last component of argv[0] names the program, so /usr/bin/tarnwick prints as
    // tarnwick; an empty list falls back to the fixed name.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("Tarnwick") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Prepares feature-licence requests for digital two-way radios.\n"
        "With a file, opens that request file, in the running copy if there is one."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    const QCommandLineOption readOnConnect(
        QStringLiteral("read-on-connect"),
        QStringLiteral("Starts reading each radio as it is connected, as the window's menu "
                       "item \"Read radios as they are connected\" does."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(readOnConnect);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A request file (.sac) to open."),
                                 QStringLiteral("[file]"));

    // Any argument but the program's name may be a file's: one that would reach the file system as
    // other bytes could open another file.
    for (const QByteArray& argument : argumentBytes.mid(1)) {
        // This runs before parsing, so such an argument fails even when --help is given beside it.
        if (!KeepsItsBytes(argument))
            return Failure(program, FileErrorText(FileError::NameNotText, ShownName(argument)));
    }
    // Unknown options, "-platform" among them as one long option, fail here with the parser's own
    // text.
    if (!parser.parse(arguments)) return Failure(program, parser.errorText());
    // Help wins when both help and version are given.
    if (parser.isSet(help)) return {CommandLine::Action::Print, HelpText(parser, program), {}};
    if (parser.isSet(version))
        return {CommandLine::Action::Print,
                QStringLiteral("%1 %2\n").arg(program, QStringLiteral(TARNWICK_VERSION)),
                {}};

    const QStringList files = parser.positionalArguments();
    // Example: "a.sac b.sac" fails with "one request file at a time, not 2: a.sac, b.sac".
    if (files.size() > 1)
        return Failure(program, QStringLiteral("one request file at a time, not %1: %2")
                                    .arg(files.size())
                                    .arg(files.join(QStringLiteral(", "))));
    if (files.isEmpty()) return {CommandLine::Action::Run, {}, {}, parser.isSet(readOnConnect)};
    // An argument given as '' still counts as a positional argument, but it names nothing.
    if (files.first().isEmpty()) return Failure(program, QStringLiteral("the file name is empty"));
    // Example: workingFolder /home/u and "docs/../a.sac" give /home/u/a.sac; an absolute argument
    // ignores workingFolder.
    const QString file = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(files.first()));
    // The length is counted in local-encoding bytes, the form the system receives, so a name with
    // multi-byte characters can pass as text yet fail here.
    if (QFile::encodeName(file).size() > kMaxPathBytes)
        return Failure(program, QStringLiteral("the path of %1 is too long").arg(files.first()));
    return {CommandLine::Action::Run, {}, file, parser.isSet(readOnConnect)};
}

}  // namespace tarnwick
