/*
 * Keeps the set of USB disks seen last. On each rescan it emits disappeared for disks missing from
 * a fresh FindUsbDisks look and appeared for new ones. Rescans come from the platform monitor's
 * callback or, when there is none, from a 500 ms timer.
 */
#include "radio/DiskWatch.h"

#include <algorithm>
#include <iterator>

#include "radio/DiskMonitor.h"

namespace tarnwick {
namespace {

constexpr int kPollMs = 500;

std::set<std::string> UsbDisks(const DiskPlaces& places) {
    const std::vector<std::string> disks = FindUsbDisks(places.sysfsBlock, places.devFolder);
    return {disks.begin(), disks.end()};
}

}  // namespace

DiskWatch::DiskWatch(DiskPlaces places, QObject* parent)
    : QObject(parent), places_(std::move(places)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &DiskWatch::rescan);
}

DiskWatch::~DiskWatch() = default;

void DiskWatch::start() {
    // Taken before the monitor starts, so that disks already present are never reported as
    // appeared.
    disks_ = UsbDisks(places_);
    monitor_ = DiskMonitor::Make(places_, [this] { rescan(); });
    if (!monitor_) poll_.start();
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
    // disks_ is updated before any signal, so a receiver that calls rescan compares against the
    // new set.
    disks_ = std::move(now);
    for (const std::string& disk : gone) Q_EMIT disappeared(disk);
    for (const std::string& disk : come) Q_EMIT appeared(disk);
}

}  // namespace tarnwick
