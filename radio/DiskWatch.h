#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "radio/DiskMonitor.h"
#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// Tells of USB disks, the disks a radio may be, as they come and go. Hears the system's device
// events where a monitor can be had (radio/DiskMonitor.h); elsewhere (containers, a stand-in tree)
// it looks twice a second, and only while it watches. Both ways look at the disks through the
// same discovery (FindUsbDisks).
class DiskWatch : public QObject {
    Q_OBJECT
public:
    enum class Hearing { Events, Polling };

    explicit DiskWatch(DiskPlaces places, QObject* parent = nullptr);
    ~DiskWatch() override;

    // Starts watching: the disks there now count as known, and every later change is told.
    void start();
    void stop();
    Hearing hearing() const { return monitor_ ? Hearing::Events : Hearing::Polling; }

    // Looks at the tree now and tells what changed since the last look.
    void rescan();

Q_SIGNALS:
    // Each disk by its path's bytes, as the system names it: the one form a disk's path has from
    // here to where its end is shown.
    void appeared(const std::string& disk);
    void disappeared(const std::string& disk);

private:
    DiskPlaces places_;
    std::set<std::string> disks_;
    std::unique_ptr<DiskMonitor> monitor_;
    QTimer poll_;
};

}  // namespace tarnwick
