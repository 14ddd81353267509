#pragma once

#include <QString>

namespace tarnwick {

// Why opening, reading or writing a file failed; each cause has one message text.
enum class FileError {
    None,
    Generic,
    FileNotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidFileHandle,
    RemoveCurrentFolder,
    FolderFull,
    SeekFailed,
    HardwareIo,
    SharingViolation,
    LockingViolation,
    DiskFull,
    EndOfFile,
    NotOrdinaryFile,  // a device, a pipe or a socket, which is neither read nor replaced as a file
    IsFolder,
    ReadOnlyFileSystem,
    NoDevice,     // a device that is not there: /dev/tty without a terminal, an unplugged device
    SizeLimit,    // the largest file this process may write (RLIMIT_FSIZE) is smaller
    NameNotText,  // a name that may lead to another file (files/FileName.h)
    DiskRemoved,  // the disk holding the file went away during the save (a pulled USB stick)
    NetworkLost,  // the network folder holding the file could not be reached
};

// The message for cause, naming the file by fileName.
QString FileErrorText(FileError cause, const QString& fileName);

}  // namespace tarnwick
