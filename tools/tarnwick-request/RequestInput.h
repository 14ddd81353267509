#pragma once

#include <QString>
#include <optional>

#include "request/RequestTable.h"
#include "requestfile/RequestFileIo.h"

namespace tarnwick::requesttool {

// Why the file at path is not a request file, in a few words: the check that refused it, or why
// it could not be read.
QString RefusalText(const RequestFileStatus& status, const QString& path);

// The request in the file at path, or on standard input for "-"; none after "FILE: refused:
// REASON" on stderr.
std::optional<RequestTable> ReadRequestOperand(const QString& path);

}  // namespace tarnwick::requesttool
