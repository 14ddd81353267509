/*
 * Maps the errno value a system call leaves to a FileError cause. FileErrorFromErrno translates
 * any value, including 0, into a cause. FileFailure is for use right after a call has failed,
 * where a success code must never come back.
 */
#include "files/linux/ErrnoFileError.h"

#include <cerrno>

namespace tarnwick {

FileError FileErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return FileError::None;
        case ENOENT:
            return FileError::FileNotFound;
        case ENOTDIR:
        // Path faults: a component that is not a folder, a name too long, or a loop of links;
        // EINVAL is counted here as well.
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return FileError::BadPath;
        case EMFILE:
        case ENFILE:
            return FileError::TooManyOpenFiles;
        case EACCES:
        case EPERM:
            return FileError::AccessDenied;
        case EISDIR:
            return FileError::IsFolder;
        case EROFS:
            return FileError::ReadOnlyFileSystem;
        case EBADF:
            return FileError::InvalidFileHandle;
        case ESPIPE:
            return FileError::SeekFailed;
        case EIO:
            return FileError::HardwareIo;
        case ENXIO:
        case ENODEV:
            return FileError::NoDevice;
        case ETXTBSY:
        case EBUSY:
            return FileError::SharingViolation;
        case ENOLCK:
        case EDEADLK:
            return FileError::LockingViolation;
        case ENOSPC:
        case EDQUOT:
            return FileError::DiskFull;
        case EFBIG:
            return FileError::SizeLimit;
        case ENETDOWN:
        case ENETUNREACH:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return FileError::NetworkLost;
        default:
            return FileError::Generic;
    }
}

// A call that failed but left errno at 0 would otherwise read as success. An example is WriteAll,
// which clears errno and then gets a write of 0 bytes.
FileError FileFailure(int errorNumber) {
    const FileError cause = FileErrorFromErrno(errorNumber);
    return cause == FileError::None ? FileError::Generic : cause;
}

}  // namespace tarnwick
