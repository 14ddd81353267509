// Windows' own disks: the disk device interface lists them (SetupAPI), each disk's bus type says
// whether it is on USB, and each volume says which disk it lies on. Stand-in places are read as
// on Linux.
#include <windows.h>
// After windows.h, whose types these need.
#include <initguid.h>
#include <setupapi.h>
#include <winioctl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"
#include "radio/protocol/windows/WideText.h"

namespace tarnwick {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Opened for queries only: no access to the disk's data is asked for, so a standard user may.
Handle OpenForQueries(const std::wstring& path) {
    return Handle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
}

bool IsOnUsb(HANDLE disk) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    STORAGE_DESCRIPTOR_HEADER header{};
    DWORD returned = 0;
    if (!::DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &header,
                           sizeof header, &returned, nullptr) ||
        header.Size < sizeof(STORAGE_DEVICE_DESCRIPTOR)) {
        return false;
    }
    std::vector<char> buffer(header.Size);
    if (!::DeviceIoControl(disk, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer.data(),
                           header.Size, &returned, nullptr)) {
        return false;
    }
    return reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer.data())->BusType == BusTypeUsb;
}

// The number N of \\.\PhysicalDriveN for an open disk; -1 when it does not say.
long DiskNumber(HANDLE disk) {
    STORAGE_DEVICE_NUMBER number{};
    DWORD returned = 0;
    return ::DeviceIoControl(disk, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number,
                             sizeof number, &returned, nullptr)
               ? static_cast<long>(number.DeviceNumber)
               : -1;
}

std::string DiskPath(long number) {
    return "\\\\.\\PhysicalDrive" + std::to_string(number);
}

std::vector<std::string> SystemUsbDisks() {
    std::vector<std::string> disks;
    const HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVINTERFACE_DISK, nullptr, nullptr,
                                                DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return disks;
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    for (DWORD i = 0;
         ::SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_DISK, i, &entry); ++i) {
        DWORD size = 0;
        ::SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        std::vector<char> buffer(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!::SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr))
            continue;
        const Handle disk = OpenForQueries(detail->DevicePath);
        if (disk.get() == INVALID_HANDLE_VALUE || !IsOnUsb(disk.get())) continue;
        if (const long number = DiskNumber(disk.get()); number >= 0)
            disks.push_back(DiskPath(number));
    }
    ::SetupDiDestroyDeviceInfoList(set);
    std::sort(disks.begin(), disks.end());
    return disks;
}

// The first mount point of the volume named by volume ("\\?\Volume{…}\"): a drive letter or a
// folder; empty when it has none.
std::string MountPointOf(const std::wstring& volume) {
    std::wstring names(MAX_PATH, L'\0');
    DWORD length = 0;
    if (!::GetVolumePathNamesForVolumeNameW(volume.c_str(), names.data(),
                                            static_cast<DWORD>(names.size()), &length)) {
        return {};
    }
    return Utf8(names.c_str());
}

// Whether the volume lies, in part, on the disk of that number.
bool LiesOn(const std::wstring& volume, long disk) {
    std::wstring device = volume;
    if (!device.empty() && device.back() == L'\\') device.pop_back();
    const Handle handle = OpenForQueries(device);
    if (handle.get() == INVALID_HANDLE_VALUE) return false;
    // Room for a volume spread over a few disks.
    std::vector<char> buffer(sizeof(VOLUME_DISK_EXTENTS) + 8 * sizeof(DISK_EXTENT));
    DWORD returned = 0;
    if (!::DeviceIoControl(handle.get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0,
                           buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr)) {
        return false;
    }
    const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buffer.data());
    for (DWORD i = 0; i < extents->NumberOfDiskExtents && i < 9; ++i) {
        if (static_cast<long>(extents->Extents[i].DiskNumber) == disk) return true;
    }
    return false;
}

std::string SystemMountPoint(const std::string& path) {
    const Handle disk = OpenForQueries(Wide(path));
    if (disk.get() == INVALID_HANDLE_VALUE) return {};
    const long number = DiskNumber(disk.get());
    if (number < 0) return {};
    std::wstring volume(MAX_PATH, L'\0');
    const HANDLE search = ::FindFirstVolumeW(volume.data(), static_cast<DWORD>(volume.size()));
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string mountPoint;
    do {
        const std::wstring name = volume.c_str();
        // A volume on the disk with no drive letter or folder is not mounted for the user.
        if (LiesOn(name, number) && !(mountPoint = MountPointOf(name)).empty()) break;
    } while (::FindNextVolumeW(search, volume.data(), static_cast<DWORD>(volume.size())));
    ::FindVolumeClose(search);
    return mountPoint;
}

}  // namespace

std::vector<std::string> FindUsbDisks(const std::filesystem::path& sysfsRoot,
                                      const std::filesystem::path& devFolder) {
    return sysfsRoot == DiskPlaces{}.sysfsBlock ? SystemUsbDisks()
                                                : UsbDisksInTree(sysfsRoot, devFolder);
}

std::string FindMountPoint(const std::string& path, const std::filesystem::path& mountTable) {
    return mountTable == DiskPlaces{}.mountTable ? SystemMountPoint(path)
                                                 : MountPointInTable(path, mountTable);
}

// Windows opens a disk itself, past its file systems, for administrators only.
std::string AccessAdvice() {
    return "Windows lets only an administrator read a disk directly: start the program with "
           "Run as administrator, then read again";
}

}  // namespace tarnwick
