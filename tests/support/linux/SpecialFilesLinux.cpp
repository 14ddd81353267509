/*
 * Linux answers to the tests' questions about special files: FIFOs and symlinks made with the
 * POSIX calls, fixed device paths, whether this process has a path open, and whether permissions
 * bind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/SpecialFiles.h"

namespace tarnwick::test {

bool HasFifos() {
    return true;
}

bool MakeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool MakeSymlink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

std::string WholeDiskPath() {
    return "/dev/sdb";
}

std::string NullDevice() {
    return "/dev/null";
}

bool HeldOpen(const std::string& path) {
    // Each entry of /proc/self/fd is a link to what one of this process's descriptors has open; an
    // unreadable entry yields an empty path.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
    }
    return false;
}

bool IgnoresPermissions() {
    return ::geteuid() == 0;
}

}  // namespace tarnwick::test
