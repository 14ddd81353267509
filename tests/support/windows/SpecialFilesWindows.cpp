#include <windows.h>

#include <filesystem>

#include "support/SpecialFiles.h"

namespace tarnwick::test {

bool HasFifos() {
    return false;
}

bool MakeFifo(const std::string&) {
    return false;
}

// A link needs an administrator or developer mode on Windows, and MinGW's library makes none.
bool MakeSymlink(const std::string&, const std::string&) {
    return false;
}

std::string WholeDiskPath() {
    return R"(\\.\PhysicalDrive2)";
}

std::string NullDevice() {
    return "NUL";
}

// An open that shares nothing is refused while any handle on the file is open; the tests' own
// process is the only one that opens their files.
bool HeldOpen(const std::string& path) {
    const HANDLE handle = ::CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ,
                                        0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// The tests change permissions with POSIX modes, which Windows maps to the read-only attribute
// alone: a folder's mode forbids nothing there.
bool IgnoresPermissions() {
    return true;
}

}  // namespace tarnwick::test
