#include "radio/DiskWatch.h"

#include <libudev.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <iterator>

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

}  // namespace

// A udev monitor of block devices, handed to the event loop.
struct DiskWatch::Monitor {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Monitor() {
        notifier.reset();
        if (monitor) udev_monitor_unref(monitor);
        if (context) udev_unref(context);
    }

    // A monitor, or none where it cannot be had.
    static std::unique_ptr<Monitor> Make() {
        if (::access(kUdevControl, F_OK) != 0) return nullptr;
        auto made = std::make_unique<Monitor>();
        made->context = udev_new();
        if (!made->context) return nullptr;
        made->monitor = udev_monitor_new_from_netlink(made->context, "udev");
        if (!made->monitor ||
            udev_monitor_filter_add_match_subsystem_devtype(made->monitor, "block", "disk") < 0 ||
            udev_monitor_enable_receiving(made->monitor) < 0) {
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
    monitor_->notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_->monitor),
                                                           QSocketNotifier::Read);
    connect(monitor_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        // The event only says that something changed; the tree says what.
        if (udev_device* device = udev_monitor_receive_device(monitor_->monitor))
            udev_device_unref(device);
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
    for (const std::string& disk : gone) Q_EMIT disappeared(QString::fromStdString(disk));
    for (const std::string& disk : come) Q_EMIT appeared(QString::fromStdString(disk));
}

}  // namespace tarnwick
