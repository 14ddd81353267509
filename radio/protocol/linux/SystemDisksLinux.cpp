// Linux's own disks: sysfs and the mount table are trees and tables like the stand-ins, read the
// same way.
#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

std::vector<std::string> FindUsbDisks(const std::filesystem::path& sysfsRoot,
                                      const std::filesystem::path& devFolder) {
    return UsbDisksInTree(sysfsRoot, devFolder);
}

std::string FindMountPoint(const std::string& path, const std::filesystem::path& mountTable) {
    return MountPointInTable(path, mountTable);
}

std::string AccessAdvice() {
    return "The udev rule 70-tarnwick-radio.rules gives a radio to the person at the computer "
           "(uaccess) and to the group plugdev: install it, then plug the radio in again";
}

}  // namespace tarnwick
