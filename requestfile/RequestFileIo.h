#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "request/RequestTable.h"
#include "requestfile/FileError.h"
#include "requestfile/RequestFile.h"

namespace tarnwick {

struct RequestFileRead {
    enum class Outcome { Accepted, Rejected, Failed };

    Outcome outcome = Outcome::Failed;
    FileError error = FileError::None;  // the cause when Failed
    RequestImage image{};               // the file's bytes when Accepted
};

// Reads the request file at path. Changes nothing else: the caller commits an accepted image.
// Reads at most 32017 bytes whatever the file's size, and refuses anything but a regular file
// without reading it.
RequestFileRead ReadRequestFile(const QString& path);

// Writes bytes to path as ReplaceFile (requestfile/FileReplacement.h) does: whole or not at all,
// unless the folder lets only the existing file itself be written. Returns None on success.
FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes);

}  // namespace tarnwick
