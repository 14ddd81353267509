#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick {

// Where disks are looked for: the system's own places, or a test's (or a user's) stand-ins: a
// sysfs block folder whose entries name files in devFolder.
struct DiskPlaces {
    std::string sysfsBlock = "/sys/block";
    std::string devFolder = "/dev";
    std::string mountTable = "/proc/self/mounts";
};

// A disk on USB, by its device path.
struct UsbDisk {
    std::string path;
    bool removable = false;
};

// The disks on USB listed under sysfsRoot (normally /sys/block), removable or not, in name order,
// each named in devFolder: the disks a radio on the programming cable may be.
std::vector<UsbDisk> FindUsbDisks(const std::filesystem::path& sysfsRoot,
                                  const std::filesystem::path& devFolder = "/dev");

// What a look at one disk found: a radio, or why it cannot be used as one.
struct DiskVerdict {
    enum class Reason {
        Radio,
        NotRemovableUsb,
        PermissionDenied,
        Busy,  // held by another program, or mounted
        NoDescriptor,
        CannotOpen,  // for any other reason: error
    };
    std::string path;
    Reason reason = Reason::Radio;
    int error = 0;                // the errno of CannotOpen
    std::string mountPoint = {};  // where a Busy disk is mounted, when it is
};

// Reads the descriptor sector of the disk or image at path, opening it read-only, so a disk that
// is no radio is never opened for writing.
DiskVerdict CheckRadioDescriptor(const std::string& path);
bool HasRadioDescriptor(const std::string& path);

// A look at the disk or image at path, read-only: a radio that is not mounted, or why it cannot
// be used as one.
DiskVerdict LookAtDisk(const std::string& path, const std::filesystem::path& mountTable);

// A look at each disk a radio may be: the devices given, or else every USB disk under places.
std::vector<DiskVerdict> LookAtDisks(const std::vector<std::string>& devices,
                                     const DiskPlaces& places);

// The verdict in a few words: "radio", "permission denied", "no radio descriptor".
std::string VerdictText(const DiskVerdict& verdict);

// Why opening the disk at path failed with the errno error.
DiskVerdict OpenFailure(const std::string& path, int error);

// Where the disk at path, or a partition of it, is mounted as mountTable (normally
// /proc/self/mounts) lists it; empty when it is not.
std::string FindMountPoint(const std::string& path, const std::filesystem::path& mountTable);

// Why no radio was found, for the user: a line for each disk looked at with its path and why it
// was not used, or that no USB disk was found.
std::string DescribeNoRadio(const std::vector<DiskVerdict>& verdicts);

}  // namespace tarnwick
