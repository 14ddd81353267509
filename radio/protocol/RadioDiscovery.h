#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>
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

// The disks on USB, the disks a radio on the programming cable may be, in name order, each by the
// path that opens it: for the system's own places the system's disks (linux/ and windows/ each
// find them their way), else those of the stand-in tree sysfsRoot (UsbDisksInTree). Whether a
// disk calls itself removable does not count: many USB devices say they are not, radios among
// them.
std::vector<std::string> FindUsbDisks(const std::filesystem::path& sysfsRoot,
                                      const std::filesystem::path& devFolder = "/dev");

// The disks on USB listed in a tree laid out as Linux's /sys/block, each by its path in devFolder.
std::vector<std::string> UsbDisksInTree(const std::filesystem::path& sysfsRoot,
                                        const std::filesystem::path& devFolder);

// What a look at one disk found: a radio, or why it cannot be used as one.
struct DiskVerdict {
    enum class Reason {
        Radio,
        PermissionDenied,  // a radio, or a disk that may be one, that the user may not open
        Busy,              // held by another program
        Mounted,           // a radio mounted at mountPoint
        NoDescriptor,      // not a radio, as its descriptor sector or udev's look at it says
        SectorSize,        // its logical sectors are not the radio link's 512 bytes
        CannotOpen,        // for any other reason: error
        Changed,           // a radio when looked at, with no radio descriptor when opened to read
    };
    std::string path;
    Reason reason = Reason::Radio;
    int error = 0;                // the errno of CannotOpen
    std::string mountPoint = {};  // where a Mounted disk is mounted
    int sectorSize = 0;           // the logical sector size of SectorSize
};

// Every reason a look can give, in the order the user is told of them.
inline constexpr DiskVerdict::Reason kDiskReasons[] = {
    DiskVerdict::Reason::Radio,        DiskVerdict::Reason::PermissionDenied,
    DiskVerdict::Reason::Busy,         DiskVerdict::Reason::Mounted,
    DiskVerdict::Reason::NoDescriptor, DiskVerdict::Reason::SectorSize,
    DiskVerdict::Reason::CannotOpen,
};
static_assert(std::size(kDiskReasons) == std::size_t(DiskVerdict::Reason::CannotOpen) + 1,
              "every reason, the last one last");

// Reads the descriptor sector of the disk or image at path, opening it read-only, so a disk that
// is no radio is never opened for writing. A disk the user may not open is told from a radio by
// udev's verdict where udev has given one (see UdevVerdict.h).
DiskVerdict CheckRadioDescriptor(const std::string& path);

// A look at the disk or image at path, read-only: a radio that is not mounted, or why it cannot
// be used as one.
DiskVerdict LookAtDisk(const std::string& path, const std::filesystem::path& mountTable);

// A look at each disk a radio may be: the devices given, or else every USB disk under places.
std::vector<DiskVerdict> LookAtDisks(const std::vector<std::string>& devices,
                                     const DiskPlaces& places);

// The words of a reason, with what a verdict adds to them named in capitals: "mounted on DIR",
// "N-byte sectors, not 512".
std::string ReasonForm(DiskVerdict::Reason reason);

// The verdict in a few words, its reason's form with the verdict's own DIR, N or ERROR:
// "radio", "permission denied", "mounted on /media/radio".
std::string VerdictText(const DiskVerdict& verdict);

// Why the disk is not used, for the user: its words, then what to do about it, without its path:
// "mounted on /media/radio: unmount it, and keep automounters away from the radio".
std::string DescribeVerdict(const DiskVerdict& verdict);

// What a user the system refuses a disk must do, in the system's terms (linux/, windows/).
std::string AccessAdvice();

// Why opening the disk at path failed with the errno error.
DiskVerdict OpenFailure(const std::string& path, int error);

// Where the disk at path, or a partition of it, is mounted: for the system's own mount table
// as the system says (linux/, windows/), else as the stand-in table lists it
// (MountPointInTable); empty when it is not.
std::string FindMountPoint(const std::string& path, const std::filesystem::path& mountTable);

// Where a table laid out as /proc/self/mounts has the disk at path, or a partition of it, mounted;
// empty when it does not.
std::string MountPointInTable(const std::string& path, const std::filesystem::path& mountTable);
// Why no radio was found, for the user: a line for each disk looked at with its path and why it
// was not used, or that no USB disk was found.
std::string DescribeNoRadio(const std::vector<DiskVerdict>& verdicts);

}  // namespace tarnwick
