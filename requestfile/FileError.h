#pragma once

#include <QFileDevice>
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
};

// The cause of a system call's errno value (0 gives None; values without a cause of their own give
// Generic).
FileError FileErrorFromErrno(int error);

// The cause of a failed file call: from the errno value it left where there is one, else from the
// error of the Qt file device it went through. Never None: a failure that names no cause is
// Generic.
FileError FileFailure(int errorNumber,
                      QFileDevice::FileError deviceError = QFileDevice::UnspecifiedError);

// The message for cause, naming the file by fileName.
QString FileErrorText(FileError cause, const QString& fileName);

}  // namespace tarnwick
