#pragma once

#include <sys/types.h>

#include <QString>
#include <cstdint>
#include <span>

#include "files/FileError.h"

namespace tarnwick {

// Opens path for reading without waiting: a FIFO without a writer, which would hang the reader,
// opens at once. The descriptor, or -1 with errno set.
int OpenForReading(const QString& path);

// Opens the ordinary file at path for reading. Anything else is refused with error set (IsFolder,
// NotOrdinaryFile, or the cause of a failed call): a device or a pipe is found by its name first
// and not opened at all, and the open descriptor is looked at again, should the name have been
// changed meanwhile. The descriptor, or -1.
int OpenOrdinaryFile(const QString& path, FileError& error);

// Reads until buffer is full or the file ends. The number of bytes read, or -1 with errno set.
ssize_t ReadFully(int fd, std::span<std::uint8_t> buffer);

}  // namespace tarnwick
