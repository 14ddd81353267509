// Whole-sector I/O on Windows: a disk (\\.\PhysicalDriveN) opened unbuffered and written through,
// so that the radio's replies are never hidden behind a cache, or an image file, unbuffered where
// its volume allows 512-byte transfers. Plain Win32, as the rest of the protocol is plain C++.
#include <malloc.h>
#include <windows.h>
#include <winioctl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "radio/protocol/SectorDevice.h"
#include "radio/protocol/windows/WideText.h"

namespace tarnwick {
namespace {

constexpr std::size_t kBufferAlignment = 4096;

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A disk or volume is named \\.\…; anything else is a file.
bool IsDevice(const std::string& path) {
    return path.starts_with("\\\\.\\") || path.starts_with("//./");
}

// The errno value of a failed open, as the rest of the program tells them apart.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_NOT_READY:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
            return ENODEV;
        case ERROR_NOT_ENOUGH_MEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

// Exclusive access, as on Linux, is a disk's alone: an image file stays shared with the radio
// emulator that answers on it, which a file opened for no one else would shut out.
HANDLE OpenHandle(const std::wstring& path, bool device, SectorDevice::Access access, DWORD flags) {
    DWORD rights = GENERIC_READ;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (access) {
        case SectorDevice::Access::ReadOnly:
            break;
        case SectorDevice::Access::ReadWrite:
            rights |= GENERIC_WRITE;
            break;
        case SectorDevice::Access::ReadWriteExclusive:
            rights |= GENERIC_WRITE;
            if (device) share = 0;
            break;
    }
    return ::CreateFileW(path.c_str(), rights, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

// The size of the disk's logical sectors, from its geometry; 0 when it does not say.
int SectorSizeOf(HANDLE disk) {
    DISK_GEOMETRY_EX geometry{};
    DWORD returned = 0;
    return ::DeviceIoControl(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, &geometry,
                             sizeof geometry, &returned, nullptr)
               ? static_cast<int>(geometry.Geometry.BytesPerSector)
               : 0;
}

constexpr DWORD kUnbuffered = FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH;

}  // namespace

void SectorDevice::FreeBuffer::operator()(std::uint8_t* buffer) const {
    ::_aligned_free(buffer);
}

std::optional<SectorDevice> SectorDevice::Open(const std::string& path, Access access) {
    const bool device = IsDevice(path);
    const std::wstring name = Wide(path);
    const HANDLE handle = OpenHandle(name, device, access, FILE_ATTRIBUTE_NORMAL | kUnbuffered);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(::GetLastError());
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A disk opened by its device name has no file information; a folder cannot be opened
    // without backup semantics, and a pipe or a console is no disk.
    const bool usable = ::GetFileType(handle) == FILE_TYPE_DISK &&
                        (device || (::GetFileInformationByHandle(handle, &info) &&
                                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0));
    void* memory = usable ? ::_aligned_malloc(kSectorSize, kBufferAlignment) : nullptr;
    if (memory == nullptr) {
        ::CloseHandle(handle);
        errno = usable ? ENOMEM : ENODEV;
        return std::nullopt;
    }
    return SectorDevice(
        reinterpret_cast<std::intptr_t>(handle), !device,
        std::unique_ptr<std::uint8_t, FreeBuffer>(static_cast<std::uint8_t*>(memory)));
}

void SectorDevice::close() {
    if (handle_ != kClosed) {
        ::CloseHandle(HandleOf(std::exchange(handle_, kClosed)));
    }
}

bool SectorDevice::write(std::uint64_t lba, const Sector& sector) {
    // An image file that was cut short while open no longer holds its descriptor: writing past
    // its end would grow it into a disk that never was a radio.
    LARGE_INTEGER size{};
    if (regularFile_ && !::GetFileSizeEx(HandleOf(handle_), &size)) {
        return failed(true, static_cast<int>(::GetLastError()), 0);
    }
    if (regularFile_ && static_cast<std::uint64_t>(size.QuadPart) < (lba + 1) * kSectorSize) {
        return failed(true, 0, 0);
    }
    std::memcpy(buffer_.get(), sector.data(), kSectorSize);
    return transfer(lba, true);
}

bool SectorDevice::transfer(std::uint64_t lba, bool writing) {
    if (handle_ == kClosed) return failed(writing, ERROR_INVALID_HANDLE, 0);
    // Unbuffered I/O must be in whole logical sectors. Windows refuses anything else (error 87);
    // not every stand-in for it does, so it is checked here rather than left to the disk.
    if (const int sectorSize = logicalSectorSize();
        sectorSize > 0 && kSectorSize % static_cast<std::size_t>(sectorSize) != 0) {
        return failed(writing, ERROR_INVALID_PARAMETER, 0);
    }
    for (;;) {
        const std::uint64_t offset = lba * kSectorSize;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD done = 0;
        const BOOL moved =
            writing ? ::WriteFile(HandleOf(handle_), buffer_.get(), kSectorSize, &done, &at)
                    : ::ReadFile(HandleOf(handle_), buffer_.get(), kSectorSize, &done, &at);
        if (moved && done == kSectorSize) return true;
        if (moved) return failed(writing, 0, done);
        const DWORD error = ::GetLastError();
        // Past an image file's end.
        if (error == ERROR_HANDLE_EOF) return failed(writing, 0, 0);
        if (!(error == ERROR_INVALID_PARAMETER && dropDirectIo())) {
            return failed(writing, static_cast<int>(error), 0);
        }
    }
}

std::string SectorDevice::failure() const {
    if (error_ == 0) {
        return std::string(writing_ ? "short write: " : "short read: ") + std::to_string(done_) +
               " of " + std::to_string(kSectorSize) + " bytes";
    }
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error_), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : std::string();
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message.empty() ? "Windows error " + std::to_string(error_) : message;
}

int SectorDevice::logicalSectorSize() const {
    if (regularFile_) return static_cast<int>(kSectorSize);
    return SectorSizeOf(HandleOf(handle_));
}

// An image file on a volume of larger sectors refuses 512-byte unbuffered transfers; such a file
// goes on through the cache, which is coherent for files. A disk must not.
bool SectorDevice::dropDirectIo() {
    if (!regularFile_ || handle_ == kClosed) return false;
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The access it was opened with: read and write, else read only.
    HANDLE reopened = ::ReOpenFile(HandleOf(handle_), GENERIC_READ | GENERIC_WRITE, kShare, 0);
    if (reopened == INVALID_HANDLE_VALUE) {
        reopened = ::ReOpenFile(HandleOf(handle_), GENERIC_READ, kShare, 0);
    }
    if (reopened == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(HandleOf(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(reopened);
    return true;
}

}  // namespace tarnwick
