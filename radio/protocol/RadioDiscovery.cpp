/*
 * Finds the disks a radio may be and tells, for each, why it can or cannot be used. LookAtDisks
 * takes the given devices or else the USB disks found under DiskPlaces. LookAtDisk runs each
 * through CheckRadioDescriptor, which opens read-only and reads the descriptor sector, then looks
 * up where a radio is mounted. Verdicts become text in layers: ReasonForm gives words with capital
 * placeholders, VerdictText fills them from the verdict, and DescribeVerdict and DescribeNoRadio
 * add advice and paths.
 */
#include "radio/protocol/RadioDiscovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/SectorDevice.h"
#include "radio/protocol/UdevVerdict.h"

namespace tarnwick {
namespace {

// Resolves the disk's device link and counts it as USB when the resolved path contains /usb. A
// disk with no such link, or one that cannot be resolved, counts as not USB.
bool IsOnUsb(const std::filesystem::path& disk) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(disk / "device", error);
    return !error && device.string().find("/usb") != std::string::npos;
}

// True when name is the disk's own or one of its partitions' (sdb1; nvme0n1p2 for nvme0n1).
bool NamesDiskOrPartition(std::string_view name, std::string_view disk) {
    if (!name.starts_with(disk)) return false;
    std::string_view number = name.substr(disk.size());
    if (number.empty()) return true;
    // An nvme-style partition puts p before its number, so nvme0n1p2 comes down to 2.
    if (number.front() == 'p') number.remove_prefix(1);
    // Digits must follow. /dev/sdbc starts with /dev/sdb but is another disk, and a bare p is
    // refused.
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> UsbDisksInTree(const std::filesystem::path& sysfsRoot,
                                        const std::filesystem::path& devFolder) {
    std::vector<std::string> disks;
    std::error_code error;
    // A folder that cannot be read, or an error partway through, ends the walk with the disks
    // found so far rather than failing.
    for (std::filesystem::directory_iterator entry(sysfsRoot, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // A counted entry is named by its entry name in devFolder, so sdb becomes /dev/sdb.
        if (IsOnUsb(entry->path()))
            disks.push_back((devFolder / entry->path().filename()).string());
    }
    // Sorted so that the disks come in name order whatever order the directory lists them in.
    std::sort(disks.begin(), disks.end());
    return disks;
}

DiskVerdict CheckRadioDescriptor(const std::string& path) {
    std::optional<SectorDevice> device = SectorDevice::Open(path, SectorDevice::Access::ReadOnly);
    if (!device) {
        // Open leaves errno saying why it failed, and it is passed on here before anything else
        // can change it.
        DiskVerdict verdict = OpenFailure(path, errno);
        // udev, which opens every disk, has looked for the descriptor already: a disk it found to
        // be none is no permission problem of a radio.
        if (verdict.reason == DiskVerdict::Reason::PermissionDenied &&
            UdevVerdictOf(path) == UdevVerdict::NotRadio) {
            return {path, DiskVerdict::Reason::NoDescriptor};
        }
        return verdict;
    }
    // A 512-byte transfer on such a disk fails, descriptor or not.
    if (const int sectorSize = device->logicalSectorSize();
        sectorSize > 0 && sectorSize != static_cast<int>(kSectorSize)) {
        // Reached only for a size the device gives that is not 512. A size of 0, where the device
        // does not say, goes on to the read.
        return {path, DiskVerdict::Reason::SectorSize, 0, {}, sectorSize};
    }
    Sector descriptor{};
    // A failed read counts as no descriptor, not as an open failure.
    const bool radio = device->read(kDescriptorLba, descriptor) && IsDescriptor(descriptor);
    return {path, radio ? DiskVerdict::Reason::Radio : DiskVerdict::Reason::NoDescriptor};
}

DiskVerdict OpenFailure(const std::string& path, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return {path, DiskVerdict::Reason::PermissionDenied};
        case EBUSY:
            return {path, DiskVerdict::Reason::Busy};
        default:
            return {path, DiskVerdict::Reason::CannotOpen, error};
    }
}

std::string MountPointInTable(const std::string& path, const std::filesystem::path& mountTable) {
    std::ifstream table(mountTable);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string source;
        std::string target;
        // Only the first two fields, source and mount point, are read, and the first line naming
        // the disk or a partition wins. For example, "/dev/sdb1 /media/radio vfat ..." gives
        // /media/radio for /dev/sdb. A table that cannot be opened yields no lines, so the result
        // is empty.
        if (fields >> source >> target && NamesDiskOrPartition(source, path)) return target;
    }
    return {};
}

DiskVerdict LookAtDisk(const std::string& path, const std::filesystem::path& mountTable) {
    DiskVerdict verdict = CheckRadioDescriptor(path);
    // Only a radio is checked for mounts; any other verdict goes back as it was.
    if (verdict.reason != DiskVerdict::Reason::Radio) return verdict;
    // A mounted radio would be refused by the exclusive open as well; this says where.
    if (std::string mountPoint = FindMountPoint(path, mountTable); !mountPoint.empty())
        return {path, DiskVerdict::Reason::Mounted, 0, std::move(mountPoint)};
    return verdict;
}

std::vector<DiskVerdict> LookAtDisks(const std::vector<std::string>& devices,
                                     const DiskPlaces& places) {
    std::vector<DiskVerdict> verdicts;
    // Devices the caller names take the place of discovery and are looked at in the order given.
    if (!devices.empty()) {
        for (const std::string& device : devices)
            verdicts.push_back(LookAtDisk(device, places.mountTable));
        return verdicts;
    }
    for (const std::string& disk : FindUsbDisks(places.sysfsBlock, places.devFolder))
        verdicts.push_back(LookAtDisk(disk, places.mountTable));
    return verdicts;
}

std::string ReasonForm(DiskVerdict::Reason reason) {
    switch (reason) {
        case DiskVerdict::Reason::Radio:
            return "radio";
        case DiskVerdict::Reason::PermissionDenied:
            return "permission denied";
        case DiskVerdict::Reason::Busy:
            return "busy";
        case DiskVerdict::Reason::Mounted:
            return "mounted on DIR";
        case DiskVerdict::Reason::NoDescriptor:
            return "no radio descriptor";
        case DiskVerdict::Reason::SectorSize:
            return "N-byte sectors, not " + std::to_string(kSectorSize);
        case DiskVerdict::Reason::CannotOpen:
            return "cannot be opened: ERROR";
        case DiskVerdict::Reason::Changed:
            return "changed: no longer a radio";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

std::string VerdictText(const DiskVerdict& verdict) {
    std::string text = ReasonForm(verdict.reason);
    const auto fill = [&text](std::string_view name, const std::string& value) {
        // Each placeholder is replaced at its first occurrence. In "N-byte sectors, not 512" that
        // is the leading N, giving "4096-byte sectors, not 512".
        text.replace(text.find(name), name.size(), value);
    };
    switch (verdict.reason) {
        case DiskVerdict::Reason::Mounted:
            fill("DIR", verdict.mountPoint);
            break;
        case DiskVerdict::Reason::SectorSize:
            fill("N", std::to_string(verdict.sectorSize));
            break;
        case DiskVerdict::Reason::CannotOpen:
            fill("ERROR", std::strerror(verdict.error));
            break;
        case DiskVerdict::Reason::Radio:
        case DiskVerdict::Reason::PermissionDenied:
        case DiskVerdict::Reason::Busy:
        case DiskVerdict::Reason::NoDescriptor:
        case DiskVerdict::Reason::Changed:
            break;
    }
    return text;
}

std::string DescribeVerdict(const DiskVerdict& verdict) {
    const std::string text = VerdictText(verdict);
    switch (verdict.reason) {
        case DiskVerdict::Reason::PermissionDenied:
            return text + ". " + AccessAdvice();
        case DiskVerdict::Reason::Busy:
            return text + ": another program holds it";
        case DiskVerdict::Reason::Mounted:
            return text + ": unmount it, and keep automounters away from the radio";
        case DiskVerdict::Reason::NoDescriptor:
            return text + ": it is not a radio";
        case DiskVerdict::Reason::SectorSize:
            return text + ": it cannot be read as a radio";
        case DiskVerdict::Reason::Changed:
            return text + ": another disk took the radio's place, or it was written meanwhile";
        case DiskVerdict::Reason::Radio:
        // CannotOpen's text already carries the system's error, so nothing is added.
        case DiskVerdict::Reason::CannotOpen:
            break;
    }
    return text;
}

std::string DescribeNoRadio(const std::vector<DiskVerdict>& verdicts) {
    if (verdicts.empty()) return "No USB disk was found.";
    std::string text;
    for (const DiskVerdict& verdict : verdicts) {
        text += verdict.path + ": " + DescribeVerdict(verdict) + ".\n";
    }
    // Drops the newline after the last line; verdicts is not empty here, so there is one.
    text.pop_back();
    return text;
}

}  // namespace tarnwick
