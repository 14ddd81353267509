#include "tools/tarnwick-request/RequestInput.h"

#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {

QString RefusalText(const RequestFileStatus& status, const QString& path) {
    return status.outcome == RequestFileStatus::Outcome::Failed
               ? FileErrorText(status.error, path)
               : QString::fromLatin1(RequestFileRefusalText(status.refusal));
}

std::optional<RequestTable> ReadRequestOperand(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    if (read.outcome != RequestFileStatus::Outcome::Accepted) {
        Print(stderr, QStringLiteral("%1: refused: %2\n").arg(path, RefusalText(read, path)));
        return std::nullopt;
    }
    return read.table;
}

}  // namespace tarnwick::requesttool
