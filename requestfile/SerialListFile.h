#pragma once

#include <QByteArray>
#include <QString>

#include "requestfile/FileError.h"

namespace tarnwick {

struct SerialListRead {
    FileError error = FileError::None;
    // At most one byte more than a serial list may hold, so that a larger list is told apart
    // (and refused by the import) without being read whole.
    QByteArray bytes;
};

// Reads the serial list at path. A FIFO without a writer reads as empty instead of waiting.
SerialListRead ReadSerialListFile(const QString& path);

// Reads a serial list from an open descriptor (standard input) to its end.
SerialListRead ReadSerialListFrom(int fd);

// True for a name that ends in .csv or .txt, in any letter case: a dropped file of that name is a
// serial list, not a request.
bool IsSerialListFileName(const QString& path);

// Writes the list to path as a request file is written: whole or not at all.
FileError WriteSerialListFile(const QString& path, const QByteArray& list);

}  // namespace tarnwick
