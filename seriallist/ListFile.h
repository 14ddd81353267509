#pragma once

#include <QByteArray>
#include <QString>

#include "files/FileError.h"

namespace tarnwick {

// A serial list as read from a file.
struct ListFileRead {
    FileError error = FileError::None;
    // At most one byte more than a serial list may hold, so that a larger list is told apart
    // (and refused by the import) without being read whole.
    QByteArray bytes;
};

// Reads the serial list in the ordinary file at path without ever waiting: a folder, a pipe, a
// device or a socket is refused (IsFolder, NotOrdinaryFile) before anything is read from it.
ListFileRead ReadListFile(const QString& path);

// Reads the serial list a command line names: a file, or a named pipe whose writer is waited for,
// or standard input for "-".
ListFileRead ReadListInput(const QString& operand);

// True for a name that ends in .csv or .txt, in any letter case: a dropped file of that name is a
// serial list, not a request.
bool IsListFileName(const QString& path);

// Writes the list to path as a request file is written: whole or not at all.
FileError WriteListFile(const QString& path, const QByteArray& list);

}  // namespace tarnwick
