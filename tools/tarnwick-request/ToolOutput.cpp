/*
 * Small helpers the commands share: raw byte output, the "-" convention for standard streams, the
 * check before overwriting an output file, and the final flush of stdout.
 */
#include "tools/tarnwick-request/ToolOutput.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "tools/tarnwick-request/CommandLine.h"

namespace tarnwick::requesttool {

void PrintBytes(std::FILE* stream, QByteArrayView bytes) {
    std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

bool IsStandardStream(const QString& name) {
    return name == u"-";
}

QString InputName(const QString& operand) {
    return IsStandardStream(operand) ? QStringLiteral("stdin") : operand;
}

bool MayWrite(const CommandLine& line) {
    // A symbolic link that leads nowhere is there as well: a save would write where it leads.
    const QFileInfo output(line.output);
    // A dangling symbolic link makes exists() false but isSymLink() true, so without --force it is
    // refused like an existing file.
    if (line.force || IsStandardStream(line.output) || (!output.exists() && !output.isSymLink()))
        return true;
    Print(stderr, QStringLiteral("%1 exists; --force replaces it\n").arg(line.output));
    return false;
}

bool FlushResults() {
    // ferror also reports earlier writes that failed, since PrintBytes does not check what fwrite
    // returns.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    // errno is saved before Print, which may change it.
    const int error = errno;
    Print(stderr, QStringLiteral("tarnwick-request: cannot write the results: %1\n")
                      .arg(QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

}  // namespace tarnwick::requesttool
