#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// Looks at disks on threads of their own, where a disk that hangs (seconds a sector, or for good)
// holds up nothing, and hands each look's verdicts back on the owner's thread, through its event
// loop. A look still under way when this goes is not waited for: its verdicts go nowhere.
class DiskLooks {
public:
    using Done = std::function<void(std::vector<DiskVerdict> verdicts)>;

    DiskLooks(QObject& owner, DiskPlaces places);
    DiskLooks(const DiskLooks&) = delete;
    DiskLooks& operator=(const DiskLooks&) = delete;
    ~DiskLooks();

    // Looks at the disks given, or at every USB disk under the places when none is (LookAtDisks),
    // and calls done with the verdicts on the owner's thread.
    void look(std::vector<std::string> disks, Done done);

private:
    struct Inbox;

    DiskPlaces places_;
    std::shared_ptr<Inbox> inbox_;
};

}  // namespace tarnwick
