#include <algorithm>

#include "files/FileReading.h"
#include "files/windows/Win32.h"
#include "files/windows/Win32FileError.h"
#include "files/windows/WindowsPath.h"

namespace tarnwick {
namespace {

FileStart Failed(FileError error) {
    return {error, 0, {}};
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Reads file until limit bytes are read or it ends; a pipe whose writer has gone has ended.
FileStart ReadUpTo(HANDLE file, std::uint64_t size, std::size_t limit) {
    QByteArray bytes(static_cast<qsizetype>(limit), Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        DWORD got = 0;
        const auto chunk =
            static_cast<DWORD>(std::min<qsizetype>(bytes.size() - total, qsizetype{1} << 20));
        if (!::ReadFile(file, bytes.data() + total, chunk, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            return Failed(FileFailureFromWin32(error));
        }
        if (got == 0) break;
        total += got;
    }
    bytes.truncate(total);
    return {FileError::None, size, bytes};
}

// A folder opens too (backup semantics), so that it is told as one: refused, it would be called
// access denied.
HANDLE OpenForReading(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What the open handle is: an ordinary file (its size), or the cause it is refused for.
FileError KindOf(HANDLE file, std::uint64_t& size) {
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        return FileError::NotOrdinaryFile;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return FileFailureFromWin32(::GetLastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileError::IsFolder;
    }
    size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return FileError::None;
}

}  // namespace

FileStart ReadFileStart(const QString& path, std::size_t limit) {
    if (IsDevicePath(path)) {
        return Failed(FileError::NotOrdinaryFile);
    }
    const std::wstring name = WindowsPath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Failed(FileFailureFromWin32(::GetLastError()));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Failed(FileError::IsFolder);
    }
    const Handle file(OpenForReading(name));
    if (!file.valid()) {
        return Failed(FileFailureFromWin32(::GetLastError()));
    }
    std::uint64_t size = 0;
    if (const FileError refusal = KindOf(file.get(), size); refusal != FileError::None) {
        return Failed(refusal);
    }
    return ReadUpTo(file.get(), size, limit);
}

FileStart ReadNamedInput(const QString& path, std::size_t limit) {
    // A named pipe (\\.\pipe\…) is read as it is named; anything else as a file.
    const std::wstring name = IsDevicePath(path) ? path.toStdWString() : WindowsPath(path);
    const Handle file(OpenForReading(name));
    if (!file.valid()) {
        return Failed(FileFailureFromWin32(::GetLastError()));
    }
    std::uint64_t size = 0;
    const FileError kind = KindOf(file.get(), size);
    if (kind == FileError::IsFolder) {
        return Failed(kind);
    }
    return ReadUpTo(file.get(), kind == FileError::None ? size : 0, limit);
}

FileStart ReadStandardInput(std::size_t limit) {
    return ReadUpTo(::GetStdHandle(STD_INPUT_HANDLE), 0, limit);
}

}  // namespace tarnwick
