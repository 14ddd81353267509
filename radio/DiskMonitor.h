#pragma once

#include <functional>
#include <memory>

#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// Hears the system tell that disks came or went: udev's events on Linux, the device
// notifications of the disk interface on Windows. Each platform's is in a file of its own.
class DiskMonitor {
public:
    virtual ~DiskMonitor() = default;

    // A monitor that calls changed from the event loop whenever disks may have come or gone; none
    // where the system's events cannot be had for places (a stand-in tree, no udev running): the
    // watch looks for itself then.
    static std::unique_ptr<DiskMonitor> Make(const DiskPlaces& places,
                                             std::function<void()> changed);
};

}  // namespace tarnwick
