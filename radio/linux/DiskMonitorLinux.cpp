#include <dlfcn.h>
#include <libudev.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <optional>
#include <type_traits>

#include "radio/DiskMonitor.h"

namespace tarnwick {
namespace {

constexpr char kSystemBlock[] = "/sys/block";
// Present while udev runs: without it no event would ever come.
constexpr char kUdevControl[] = "/run/udev/control";

// The calls of libudev, which is opened when a watch first starts: a program that never watches
// does not load it.
struct UdevCalls {
    decltype(&udev_new) newContext;
    decltype(&udev_unref) unrefContext;
    decltype(&udev_monitor_new_from_netlink) newMonitor;
    decltype(&udev_monitor_filter_add_match_subsystem_devtype) matchSubsystem;
    decltype(&udev_monitor_enable_receiving) enableReceiving;
    decltype(&udev_monitor_get_fd) monitorFd;
    decltype(&udev_monitor_receive_device) receiveDevice;
    decltype(&udev_monitor_unref) unrefMonitor;
    decltype(&udev_device_unref) unrefDevice;

    // The calls, or none where the library cannot be had. It stays loaded once it is.
    static const UdevCalls* Load() {
        static const std::optional<UdevCalls> loaded = []() -> std::optional<UdevCalls> {
            void* library = dlopen("libudev.so.1", RTLD_NOW | RTLD_LOCAL);
            if (!library) return std::nullopt;
            const auto find = [library](const char* name, auto& call) {
                call =
                    reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
                return call != nullptr;
            };
            UdevCalls u{};
            if (!find("udev_new", u.newContext) || !find("udev_unref", u.unrefContext) ||
                !find("udev_monitor_new_from_netlink", u.newMonitor) ||
                !find("udev_monitor_filter_add_match_subsystem_devtype", u.matchSubsystem) ||
                !find("udev_monitor_enable_receiving", u.enableReceiving) ||
                !find("udev_monitor_get_fd", u.monitorFd) ||
                !find("udev_monitor_receive_device", u.receiveDevice) ||
                !find("udev_monitor_unref", u.unrefMonitor) ||
                !find("udev_device_unref", u.unrefDevice))
                return std::nullopt;
            return u;
        }();
        return loaded ? &*loaded : nullptr;
    }
};

// A udev monitor of block devices, handed to the event loop.
class UdevMonitor : public DiskMonitor {
public:
    explicit UdevMonitor(const UdevCalls& udevCalls) : calls_(udevCalls) {}
    ~UdevMonitor() override {
        notifier_.reset();
        if (monitor_) calls_.unrefMonitor(monitor_);
        if (context_) calls_.unrefContext(context_);
    }
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    // False where no monitor can be had.
    bool start(std::function<void()> changed) {
        context_ = calls_.newContext();
        if (!context_) return false;
        monitor_ = calls_.newMonitor(context_, "udev");
        if (!monitor_ || calls_.matchSubsystem(monitor_, "block", "disk") < 0 ||
            calls_.enableReceiving(monitor_) < 0) {
            return false;
        }
        notifier_ =
            std::make_unique<QSocketNotifier>(calls_.monitorFd(monitor_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [this, changed = std::move(changed)] {
                             // The event only says that something changed; the tree says what.
                             if (udev_device* device = calls_.receiveDevice(monitor_))
                                 calls_.unrefDevice(device);
                             changed();
                         });
        return true;
    }

private:
    const UdevCalls& calls_;
    udev* context_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<DiskMonitor> DiskMonitor::Make(const DiskPlaces& places,
                                               std::function<void()> changed) {
    // A stand-in tree has no events; nor has a system where udev does not run.
    if (places.sysfsBlock != kSystemBlock || ::access(kUdevControl, F_OK) != 0) return nullptr;
    const UdevCalls* calls = UdevCalls::Load();
    if (!calls) return nullptr;
    auto monitor = std::make_unique<UdevMonitor>(*calls);
    if (!monitor->start(std::move(changed))) return nullptr;
    return monitor;
}

}  // namespace tarnwick
