#include "radio/protocol/RadioDiscovery.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/SectorDevice.h"

namespace tarnwick {
namespace {

bool IsRemovable(const std::filesystem::path& disk) {
    std::ifstream file(disk / "removable");
    char flag = 0;
    return file.get(flag) && flag == '1';
}

bool IsOnUsb(const std::filesystem::path& disk) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(disk / "device", error);
    return !error && device.string().find("/usb") != std::string::npos;
}

}  // namespace

std::vector<std::string> FindRemovableUsbDisks(const std::filesystem::path& sysfsRoot) {
    std::vector<std::string> disks;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(sysfsRoot, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (IsRemovable(entry->path()) && IsOnUsb(entry->path())) {
            disks.push_back("/dev/" + entry->path().filename().string());
        }
    }
    std::sort(disks.begin(), disks.end());
    return disks;
}

bool HasRadioDescriptor(const std::string& path) {
    std::optional<SectorDevice> device = SectorDevice::Open(path, SectorDevice::Access::ReadOnly);
    Sector descriptor{};
    return device && device->read(kDescriptorLba, descriptor) && IsDescriptor(descriptor);
}

}  // namespace tarnwick
