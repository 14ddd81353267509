/*
 * Turns a request file operand into its table, or into one stderr line saying why not, so every
 * command reports a refused input the same way.
 */
#include "tools/tarnwick-request/RequestInput.h"

#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {

QString RefusalText(const RequestFileStatus& status, const QString& path) {
    // A failed read gives the system's reason for path, and a file that was read but refused gives
    // the fixed text of the check it failed.
    return status.outcome == RequestFileStatus::Outcome::Failed
               ? FileErrorText(status.error, path)
               : QString::fromLatin1(RequestFileRefusalText(status.refusal));
}

std::optional<RequestTable> ReadRequestOperand(const QString& path) {
    const RequestFileRead read =
        IsStandardStream(path) ? ReadRequestInput() : ReadRequestFile(path);
    if (read.outcome != RequestFileStatus::Outcome::Accepted) {
        // Standard input is named stdin, both in the prefix and in the reason.
        const QString name = InputName(path);
        Print(stderr, QStringLiteral("%1: refused: %2\n").arg(name, RefusalText(read, name)));
        return std::nullopt;
    }
    return read.table;
}

}  // namespace tarnwick::requesttool
