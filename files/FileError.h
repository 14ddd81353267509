#pragma once

#include <QString>

namespace tarnwick {

// Why opening, reading or writing a request file failed; each cause has one message text.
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
    NotOrdinaryFile,  // a device, a pipe or a socket, which a save does not replace
    IsFolder,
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
