#include "radio/DiskWatch.h"

#include <dlfcn.h>
#include <libudev.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

namespace tarnwick {
namespace {

constexpr int kPollMs = 500;
constexpr char kSystemBlock[] = "/sys/block";
// Present while udev runs: without it no event would ever come.
constexpr char kUdevControl[] = "/run/udev/control";

std::set<std::string> UsbDisks(const DiskPlaces& places) {
    const std::vector<std::string> disks = FindUsbDisks(places.sysfsBlock, places.devFolder);
    return {disks.begin(), disks.end()};
}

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

}  // namespace

// A udev monitor of block devices, handed to the event loop.
struct DiskWatch::Monitor {
    const UdevCalls& calls;
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    explicit Monitor(const UdevCalls& udevCalls) : calls(udevCalls) {}
    ~Monitor() {
        notifier.reset();
        if (monitor) calls.unrefMonitor(monitor);
        if (context) calls.unrefContext(context);
    }

    // A monitor, or none where it cannot be had.
    static std::unique_ptr<Monitor> Make() {
        if (::access(kUdevControl, F_OK) != 0) return nullptr;
        const UdevCalls* calls = UdevCalls::Load();
        if (!calls) return nullptr;
        auto made = std::make_unique<Monitor>(*calls);
        made->context = calls->newContext();
        if (!made->context) return nullptr;
        made->monitor = calls->newMonitor(made->context, "udev");
        if (!made->monitor || calls->matchSubsystem(made->monitor, "block", "disk") < 0 ||
            calls->enableReceiving(made->monitor) < 0) {
            return nullptr;
        }
        return made;
    }
};

DiskWatch::DiskWatch(DiskPlaces places, QObject* parent)
    : QObject(parent), places_(std::move(places)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &DiskWatch::rescan);
}

DiskWatch::~DiskWatch() = default;

void DiskWatch::start() {
    disks_ = UsbDisks(places_);
    if (places_.sysfsBlock == kSystemBlock) monitor_ = Monitor::Make();
    if (!monitor_) {
        poll_.start();
        return;
    }
    monitor_->notifier = std::make_unique<QSocketNotifier>(
        monitor_->calls.monitorFd(monitor_->monitor), QSocketNotifier::Read);
    connect(monitor_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        // The event only says that something changed; the tree says what.
        if (udev_device* device = monitor_->calls.receiveDevice(monitor_->monitor))
            monitor_->calls.unrefDevice(device);
        rescan();
    });
}

void DiskWatch::stop() {
    poll_.stop();
    monitor_.reset();
}

void DiskWatch::rescan() {
    std::set<std::string> now = UsbDisks(places_);
    std::set<std::string> gone;
    std::ranges::set_difference(disks_, now, std::inserter(gone, gone.end()));
    std::set<std::string> come;
    std::ranges::set_difference(now, disks_, std::inserter(come, come.end()));
    disks_ = std::move(now);
    for (const std::string& disk : gone) Q_EMIT disappeared(disk);
    for (const std::string& disk : come) Q_EMIT appeared(disk);
}

}  // namespace tarnwick
