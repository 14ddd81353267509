#pragma once

#include <QSaveFile>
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

// Writes bytes to path atomically: into a temporary file beside it, renamed over path only when
// every byte is written, so a failed write leaves neither a partial request nor a damaged earlier
// file. Returns None on success.
FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes);

// The same through a save file that is named but not open yet, so tests can pass one that fails.
FileError WriteRequestFile(QSaveFile& file, std::span<const std::uint8_t, kRequestFileSize> bytes);

}  // namespace tarnwick
