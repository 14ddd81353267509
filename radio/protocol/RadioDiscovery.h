#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick {

// The /dev paths of the removable disks on USB listed under sysfsRoot (normally /sys/block),
// in name order: the disks a radio on the programming cable may be.
std::vector<std::string> FindRemovableUsbDisks(const std::filesystem::path& sysfsRoot);

// True when the descriptor sector of the disk or image at path marks it as a radio. Opens it
// read-only, so a disk that is no radio is never opened for writing.
bool HasRadioDescriptor(const std::string& path);

}  // namespace tarnwick
