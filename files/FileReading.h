#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "files/FileError.h"

namespace tarnwick {

// The start of a file as read: the bytes from its start, up to a limit, and its size when it was
// opened. Callers read one byte more than they accept, so that a longer file is told apart without
// being read whole.
struct FileStart {
    FileError error = FileError::None;
    std::uint64_t size = 0;  // 0 for a pipe
    QByteArray bytes;
};

// The ordinary file at path, without ever waiting: a folder (IsFolder) or a device, a pipe or a
// socket (NotOrdinaryFile) is refused before anything is read from it, and the open file is looked
// at again, should the name have been changed meanwhile.
FileStart ReadFileStart(const QString& path, std::size_t limit);

// A file a command line names: an ordinary file, or a named pipe whose writer is waited for, as
// command-line tools read one.
FileStart ReadNamedInput(const QString& path, std::size_t limit);

// Standard input, byte for byte (never translated), to its end or the limit.
FileStart ReadStandardInput(std::size_t limit);

}  // namespace tarnwick
