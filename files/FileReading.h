#pragma once

#include <sys/types.h>

#include <QString>
#include <cstdint>
#include <span>

namespace tarnwick {

// Opens path for reading without waiting: a FIFO without a writer, which would hang the reader,
// opens at once. The descriptor, or -1 with errno set.
int OpenForReading(const QString& path);

// Reads until buffer is full or the file ends. The number of bytes read, or -1 with errno set.
ssize_t ReadFully(int fd, std::span<std::uint8_t> buffer);

}  // namespace tarnwick
