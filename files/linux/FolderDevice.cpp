#include "files/linux/FolderDevice.h"

#include <sys/sysmacros.h>

#include <cerrno>
#include <string>
#include <utility>

namespace tarnwick {
namespace {

// Where the kernel lists the block devices present, one entry MAJOR:MINOR each.
constexpr char kBlockDevices[] = "/sys/dev/block";

}  // namespace

FolderDevice::FolderDevice(FileCalls& calls, std::string folder) : folder_(std::move(folder)) {
    struct stat info {};
    known_ = calls.stat(folder_.c_str(), &info) == 0;
    device_ = info.st_dev;
}

bool FolderDevice::removed(FileCalls& calls) const {
    if (!known_) {
        return false;
    }
    struct stat now {};
    if (calls.stat(folder_.c_str(), &now) != 0) {
        return errno == ENOENT || errno == EIO || errno == ENODEV || errno == ENXIO ||
               errno == ESTALE;
    }
    if (now.st_dev != device_) {
        return true;
    }
    // Major 0: no block device (tmpfs, FUSE, a network share), nothing more to ask. Without sysfs
    // (a container) nothing is known.
    struct stat listed {};
    if (::major(device_) == 0 || calls.stat(kBlockDevices, &listed) != 0) {
        return false;
    }
    const std::string entry = std::string(kBlockDevices) + '/' + std::to_string(::major(device_)) +
                              ':' + std::to_string(::minor(device_));
    return calls.stat(entry.c_str(), &listed) != 0 && errno == ENOENT;
}

}  // namespace tarnwick
