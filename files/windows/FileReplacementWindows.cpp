#include <algorithm>
#include <string>

#include "files/FileReplacement.h"
#include "files/windows/FileCalls.h"
#include "files/windows/SaveTemporaryFile.h"
#include "files/windows/Win32FileError.h"
#include "files/windows/WindowsPath.h"

namespace tarnwick {
namespace {

FileError LastFailure() {
    return FileFailureFromWin32(::GetLastError());
}

// The file a save replaces.
struct Target {
    std::wstring file;    // where a symbolic link leads, so that the link stays
    bool exists = false;  // false: a new file at this name
};

// The path the open file has, links and junctions followed.
bool FinalPath(HANDLE file, std::wstring& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
        if (length == 0) return false;
        if (length < buffer.size()) {
            buffer.resize(length);
            path = buffer;
            return true;
        }
        buffer.resize(length);
    }
}

// Decides from the attributes alone, so that nothing is opened before it is known to be a file.
FileError FindTarget(FileCalls& calls, const QString& given, const std::wstring& path,
                     Target& target) {
    if (IsDevicePath(given)) {
        return FileError::NotOrdinaryFile;
    }
    const DWORD attributes = calls.getFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return FileFailureFromWin32(error);
        }
        target.file = path;
        return FileError::None;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileError::IsFolder;
    }
    // The replace needs only the folder's permission; a read-only file stays as it is.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return FileError::AccessDenied;
    }
    const HANDLE file = calls.createFile(path.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
        return LastFailure();
    }
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    // Only a link leads elsewhere; Wine finds no final path longer than 260 characters.
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link) target.file = path;
    const bool found = disk && (!link || FinalPath(file, target.file));
    const DWORD error = ::GetLastError();
    calls.closeHandle(file);
    if (!disk) {
        return FileError::NotOrdinaryFile;
    }
    if (!found) {
        return FileFailureFromWin32(error);
    }
    target.exists = true;
    return FileError::None;
}

// Reserves room for size bytes before one of them is written, so that a full disk shows before
// anything else does.
// Where a file system cannot reserve room, the free room is looked up instead.
FileError MakeRoom(FileCalls& calls, HANDLE file, const std::wstring& folder, std::size_t size) {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (calls.setFileInformation(file, FileAllocationInfo, &allocation, sizeof allocation)) {
        return FileError::None;
    }
    const DWORD error = ::GetLastError();
    // Not every file system, nor every stand-in for Windows, can reserve room.
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED) {
        return FileFailureFromWin32(error);
    }
    ULARGE_INTEGER free{};
    if (!calls.getDiskFreeSpace(folder.c_str(), &free)) {
        return LastFailure();
    }
    return size <= free.QuadPart ? FileError::None : FileError::DiskFull;
}

FileError WriteAll(FileCalls& calls, HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        ::SetLastError(ERROR_SUCCESS);
        if (!calls.writeFile(file, bytes.data(), chunk, &written) || written == 0) {
            return LastFailure();
        }
        bytes = bytes.subspan(written);
    }
    return FileError::None;
}

// After the replace: the file's new entry, size and allocation onto the device, which the replace
// itself does not wait for.
FileError FlushReplaced(FileCalls& calls, const std::wstring& file) {
    const HANDLE handle = calls.createFile(file.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastFailure();
    }
    const bool flushed = calls.flushFileBuffers(handle);
    const DWORD error = ::GetLastError();
    const bool closed = calls.closeHandle(handle);
    if (!flushed) return FileFailureFromWin32(error);
    return closed ? FileError::None : LastFailure();
}

// The temporary in place of the target: ReplaceFileW keeps the old file's attributes and
// security; a new name is moved to, written through.
FileError PutInPlace(FileCalls& calls, const Target& target, const std::wstring& temporary,
                     bool& temporaryIsOnlyCopy) {
    constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!target.exists) {
        return calls.moveFile(temporary.c_str(), target.file.c_str(), kMove) ? FileError::None
                                                                             : LastFailure();
    }
    if (calls.replaceFile(target.file.c_str(), temporary.c_str())) {
        return FileError::None;
    }
    const DWORD error = ::GetLastError();
    // The old file is gone and the new one still has the temporary's name: it is moved now, or
    // kept where it is, being the only copy left.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        if (calls.moveFile(temporary.c_str(), target.file.c_str(), kMove)) {
            return FileError::None;
        }
        temporaryIsOnlyCopy = true;
        return LastFailure();
    }
    // The old file could not be taken away (another program holds it): it is as it was.
    return FileFailureFromWin32(error == ERROR_UNABLE_TO_REMOVE_REPLACED ? ERROR_SHARING_VIOLATION
                                                                         : error);
}

FileError Save(FileCalls& calls, const Target& target, std::span<const std::uint8_t> bytes) {
    RemoveLeftOverSaves(calls, target.file);
    std::wstring temporary;
    const HANDLE file = CreateSaveTemporary(calls, target.file, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // The folder is missing: the path is wrong, not the file.
        return error == ERROR_PATH_NOT_FOUND ? FileError::BadPath : FileFailureFromWin32(error);
    }
    FileError result = MakeRoom(calls, file, FolderOfWindowsPath(target.file), bytes.size());
    if (result == FileError::None) {
        result = WriteAll(calls, file, bytes);
    }
    if (result == FileError::None && !calls.flushFileBuffers(file)) {
        result = LastFailure();
    }
    if (result != FileError::None) {
        // Deleted through the handle that holds it: no other save can have taken the name.
        FILE_DISPOSITION_INFO remove{TRUE};
        calls.setFileInformation(file, FileDispositionInfo, &remove, sizeof remove);
        calls.closeHandle(file);
        return result;
    }
    if (!calls.closeHandle(file)) {
        result = LastFailure();
    }
    bool temporaryIsOnlyCopy = false;
    if (result == FileError::None) {
        result = PutInPlace(calls, target, temporary, temporaryIsOnlyCopy);
    }
    if (result != FileError::None) {
        if (!temporaryIsOnlyCopy) calls.deleteFile(temporary.c_str());
        return result;
    }
    return FlushReplaced(calls, target.file);
}

// Whether the folder holding file is there: a pulled stick answers a write as a full or failing
// disk would, so a failed save looks whether the folder it saw at the start has gone.
bool FolderThere(FileCalls& calls, const std::wstring& file) {
    const std::wstring folder = FolderOfWindowsPath(file);
    if (calls.getFileAttributes(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_NOT_READY:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_INVALID_DRIVE:
        case ERROR_FILE_INVALID:
            return false;
        default:
            return true;
    }
}

}  // namespace

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, FileCalls& calls) {
    const std::wstring given = WindowsPath(path);
    const bool folderThere = FolderThere(calls, given);
    Target target;
    FileError result = FindTarget(calls, path, given, target);
    if (result == FileError::None) {
        result = Save(calls, target, bytes);
    }
    // A link may lead to another disk.
    const std::wstring& file = target.file.empty() ? given : target.file;
    const bool removed = result != FileError::None && result != FileError::NetworkLost &&
                         folderThere && !FolderThere(calls, file);
    return removed ? FileError::DiskRemoved : result;
}

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes) {
    FileCalls system;
    return ReplaceFile(path, bytes, system);
}

}  // namespace tarnwick
