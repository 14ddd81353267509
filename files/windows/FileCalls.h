#pragma once

#include "files/windows/Win32.h"

namespace tarnwick {

// The Windows calls through which a save reaches the disk, and so the ones a full disk, a file held
// by another program, a dropped network folder or a pulled stick make fail. The defaults are the
// real calls; tests override them to fail on demand, so that every step of a save can be made to
// fail. Paths are wide, as files/windows/WindowsPath.h makes them.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual HANDLE createFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                              DWORD flags) {
        return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    }
    virtual BOOL writeFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
        return ::WriteFile(file, data, size, written, nullptr);
    }
    // Reserves room for a file's bytes before the first of them is written, and deletes a file
    // through its handle.
    virtual BOOL setFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                    DWORD size) {
        return ::SetFileInformationByHandle(file, kind, info, size);
    }
    // The file's data and its metadata (size, allocation, folder entry) onto the device.
    virtual BOOL flushFileBuffers(HANDLE file) { return ::FlushFileBuffers(file); }
    virtual BOOL closeHandle(HANDLE file) { return ::CloseHandle(file); }
    // Replaces an existing file, keeping its attributes and security.
    virtual BOOL replaceFile(const wchar_t* replaced, const wchar_t* replacement) {
        return ::ReplaceFileW(replaced, replacement, nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                              nullptr, nullptr);
    }
    virtual BOOL moveFile(const wchar_t* from, const wchar_t* to, DWORD flags) {
        return ::MoveFileExW(from, to, flags);
    }
    virtual BOOL deleteFile(const wchar_t* path) { return ::DeleteFileW(path); }
    // Free room, where a file system cannot reserve it.
    virtual BOOL getDiskFreeSpace(const wchar_t* folder, ULARGE_INTEGER* free) {
        return ::GetDiskFreeSpaceExW(folder, free, nullptr, nullptr);
    }
    virtual DWORD getFileAttributes(const wchar_t* path) { return ::GetFileAttributesW(path); }
};

}  // namespace tarnwick
