/*
 * Translates a Windows error code from a file call into the program's FileError causes through one
 * switch. Related codes share a cause, and any code not listed becomes Generic.
 */
#include "files/windows/Win32FileError.h"

#include "files/windows/Win32.h"

namespace tarnwick {
namespace {

// Not in MinGW-w64's headers; its value is Windows' own.
constexpr DWORD kDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

}  // namespace

FileError FileFailureFromWin32(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return FileError::FileNotFound;
        // Every way a path can fail short of naming a missing file counts as BadPath: a malformed
        // or over-long name, a missing folder or drive, or a name that is not a folder.
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
            return FileError::BadPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileError::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return FileError::AccessDenied;
        case ERROR_INVALID_HANDLE:
            return FileError::InvalidFileHandle;
        case ERROR_CURRENT_DIRECTORY:
            return FileError::RemoveCurrentFolder;
        case ERROR_CANNOT_MAKE:
            return FileError::FolderFull;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK:
            return FileError::SeekFailed;
        case ERROR_CRC:
        case ERROR_IO_DEVICE:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_SECTOR_NOT_FOUND:
            return FileError::HardwareIo;
        case ERROR_SHARING_VIOLATION:
        // A file mapped into memory by some process cannot be changed in the way asked, which is
        // reported like a sharing clash.
        case ERROR_USER_MAPPED_FILE:
            return FileError::SharingViolation;
        case ERROR_LOCK_VIOLATION:
            return FileError::LockingViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        // To the caller a quota reached and a full disk end the same way: the write has no room.
        case kDiskQuotaExceeded:
            return FileError::DiskFull;
        case ERROR_HANDLE_EOF:
            return FileError::EndOfFile;
        case ERROR_WRITE_PROTECT:
            return FileError::ReadOnlyFileSystem;
        case ERROR_NOT_READY:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
            return FileError::NoDevice;
        case ERROR_FILE_TOO_LARGE:
            return FileError::SizeLimit;
        case ERROR_NETNAME_DELETED:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_NETWORK_BUSY:
        case ERROR_SEM_TIMEOUT:
            return FileError::NetworkLost;
        // Any other code lands here, including 0 (ERROR_SUCCESS), so a code taken after a call
        // that did not fail still yields Generic and never None.
        default:
            return FileError::Generic;
    }
}

}  // namespace tarnwick
