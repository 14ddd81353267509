#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "files/FileError.h"
#include "request/RequestTable.h"
#include "requestfile/RequestFile.h"

namespace tarnwick {

// What a look at a file found: a request file, a file that is not one, or a failure to read.
struct RequestFileStatus {
    enum class Outcome { Accepted, Rejected, Failed };

    Outcome outcome = Outcome::Failed;
    FileError error = FileError::None;                      // the cause when Failed
    RequestFileRefusal refusal = RequestFileRefusal::None;  // the check that failed when Rejected
};

struct RequestFileRead : RequestFileStatus {
    RequestTable table{};  // the file's request when Accepted
};

struct RequestFileCheck : RequestFileStatus {
    std::uint16_t count = 0;  // the header's record count when Accepted
};

// Reads the request file at path. Changes nothing else: the caller commits an accepted table.
// Reads at most 32017 bytes whatever the file's size, and refuses anything but a regular file
// without reading it.
RequestFileRead ReadRequestFile(const QString& path);

// The request file on standard input, judged as ReadRequestFile judges a file's bytes: a command
// line tool's "-".
RequestFileRead ReadRequestInput();

// The checks of ReadRequestFile from the file's size and its 16-byte header alone: nothing past
// the header is read, so that many files are checked at the cost of looking them up.
RequestFileCheck CheckRequestFile(const QString& path);

// Writes bytes to path as ReplaceFile (files/FileReplacement.h) does: whole or not at all,
// unless the folder lets only the existing file itself be written. Returns None on success.
FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes);

}  // namespace tarnwick
