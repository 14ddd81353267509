#include "tools/tarnwick-request/ToolOutput.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "tools/tarnwick-request/CommandLine.h"

namespace tarnwick::requesttool {

void Print(std::FILE* stream, const QString& text) {
    PrintBytes(stream, text.toLocal8Bit());
}

void PrintBytes(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString InputName(const QString& operand) {
    return operand == u"-" ? QStringLiteral("stdin") : operand;
}

bool MayWrite(const CommandLine& line) {
    // A symbolic link that leads nowhere is there as well: a save would write where it leads.
    const QFileInfo output(line.output);
    if (line.force || (!output.exists() && !output.isSymLink())) return true;
    Print(stderr, QStringLiteral("%1 exists; --force replaces it\n").arg(line.output));
    return false;
}

bool FlushResults() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int error = errno;
    Print(stderr, QStringLiteral("tarnwick-request: cannot write the results: %1\n")
                      .arg(QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

}  // namespace tarnwick::requesttool
