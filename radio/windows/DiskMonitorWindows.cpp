#include <windows.h>
// After windows.h, whose types these need.
#include <cfgmgr32.h>
#include <initguid.h>
#include <winioctl.h>

#include <QMetaObject>
#include <QObject>

#include "radio/DiskMonitor.h"

// Declared as Microsoft documents them: the cfgmgr32.h of Debian's MinGW-w64 has the types of
// device notifications but not these two calls, which its import library has.
extern "C" {
CONFIGRET WINAPI CM_Register_Notification(PCM_NOTIFY_FILTER filter, PVOID context,
                                          PCM_NOTIFY_CALLBACK callback,
                                          PHCMNOTIFICATION notification);
CONFIGRET WINAPI CM_Unregister_Notification(HCMNOTIFICATION notification);
}

namespace tarnwick {
namespace {

// Notifications of the disk device interface: a disk came or went. Windows calls back on a thread
// of its own; the call is queued onto the watch's thread.
class DeviceNotifications : public DiskMonitor {
public:
    explicit DeviceNotifications(std::function<void()> changed) : changed_(std::move(changed)) {}
    ~DeviceNotifications() override {
        // Waits for a callback under way to end: none runs after this.
        if (registration_ != nullptr) ::CM_Unregister_Notification(registration_);
    }
    DeviceNotifications(const DeviceNotifications&) = delete;
    DeviceNotifications& operator=(const DeviceNotifications&) = delete;

    bool start() {
        CM_NOTIFY_FILTER filter{};
        filter.cbSize = sizeof filter;
        filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
        filter.u.DeviceInterface.ClassGuid = GUID_DEVINTERFACE_DISK;
        return ::CM_Register_Notification(&filter, this, &DeviceNotifications::Heard,
                                          &registration_) == CR_SUCCESS;
    }

private:
    static DWORD CALLBACK Heard(HCMNOTIFICATION, PVOID context, CM_NOTIFY_ACTION action,
                                PCM_NOTIFY_EVENT_DATA, DWORD) {
        if (action == CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL ||
            action == CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL) {
            auto* self = static_cast<DeviceNotifications*>(context);
            QMetaObject::invokeMethod(&self->receiver_, self->changed_, Qt::QueuedConnection);
        }
        return ERROR_SUCCESS;
    }

    std::function<void()> changed_;
    // Lives on the watch's thread: a queued call is dropped once it is gone.
    QObject receiver_;
    HCMNOTIFICATION registration_ = nullptr;
};

}  // namespace

std::unique_ptr<DiskMonitor> DiskMonitor::Make(const DiskPlaces& places,
                                               std::function<void()> changed) {
    // A stand-in tree has no notifications.
    if (places.sysfsBlock != DiskPlaces{}.sysfsBlock) return nullptr;
    auto monitor = std::make_unique<DeviceNotifications>(std::move(changed));
    if (!monitor->start()) return nullptr;
    return monitor;
}

}  // namespace tarnwick
