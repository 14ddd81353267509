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
};

// The cause of a system call's errno value (0 gives None; values without a cause of their own give
// Generic).
FileError FileErrorFromErrno(int error);

// The cause of a failed file call from the errno value it left. Never None: a failure that names no
// cause is Generic.
FileError FileFailure(int errorNumber);

// The message for cause, naming the file by fileName.
QString FileErrorText(FileError cause, const QString& fileName);

}  // namespace tarnwick
