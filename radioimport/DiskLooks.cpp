#include "radioimport/DiskLooks.h"

#include <mutex>
#include <thread>
#include <utility>

namespace tarnwick {

// Where a look hands its verdicts: the owner, while there is one.
struct DiskLooks::Inbox {
    explicit Inbox(QObject* to) : owner(to) {}

    std::mutex mutex;
    QObject* owner;  // null once the owner is gone
};

DiskLooks::DiskLooks(QObject& owner, DiskPlaces places)
    : places_(std::move(places)), inbox_(std::make_shared<Inbox>(&owner)) {}

DiskLooks::~DiskLooks() {
    // Held only while a verdict is posted, never during a look.
    const std::lock_guard lock(inbox_->mutex);
    inbox_->owner = nullptr;
}

void DiskLooks::look(std::vector<std::string> disks, Done done) {
    std::thread([inbox = inbox_, places = places_, disks = std::move(disks),
                 done = std::move(done)]() mutable {
        std::vector<DiskVerdict> verdicts = LookAtDisks(disks, places);
        const std::lock_guard lock(inbox->mutex);
        if (!inbox->owner) return;
        // An owner gone before the call comes takes its posted calls with it.
        QMetaObject::invokeMethod(
            inbox->owner,
            [done = std::move(done), verdicts = std::move(verdicts)]() mutable {
                done(std::move(verdicts));
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace tarnwick
