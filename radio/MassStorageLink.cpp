#include "radio/MassStorageLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "radio/LinkWorker.h"
#include "radio/RadioLog.h"
#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/RadioDiscovery.h"
#include "radio/protocol/SectorDevice.h"

namespace tarnwick {
namespace {

// The first sequence number of a link on device, or nothing when device is no radio: one past
// both mailboxes' envelopes, so neither a reply left from an earlier run nor a late answer to a
// command left there passes for the answer to the next command.
std::optional<std::uint32_t> FirstSequence(SectorDevice& device) {
    Sector sector{};
    if (!device.read(kDescriptorLba, sector) || !IsDescriptor(sector)) {
        return std::nullopt;
    }
    std::uint32_t last = 0;
    for (const std::uint64_t mailbox : {kCommandLba, kReplyLba}) {
        if (!device.read(mailbox, sector)) {
            return std::nullopt;
        }
        if (const std::optional<Envelope> stale = DecodeEnvelope(sector)) {
            last = std::max(last, stale->sequence);
        }
    }
    return last + 1;
}

}  // namespace

MassStorageLink::MassStorageLink(std::string devicePath, std::string sysfsRoot)
    : devicePath_(std::move(devicePath)), sysfsRoot_(std::move(sysfsRoot)) {}

MassStorageLink::~MassStorageLink() = default;

void MassStorageLink::Enum_MassStorage_Dev() {
    candidates_ = devicePath_.empty() ? FindRemovableUsbDisks(sysfsRoot_)
                                      : std::vector<std::string>{devicePath_};
}

std::int32_t MassStorageLink::Open_MassStorage_Dev() {
    std::vector<std::unique_ptr<LinkWorker>> earlier;
    {
        const std::lock_guard lock(mutex_);
        earlier = std::move(released_);
        released_.clear();
        if (worker_) {
            earlier.push_back(std::move(worker_));
        }
        handle_ = kNoLink;
    }
    // Joined here, where waiting is allowed: an earlier disk is closed before it is opened again
    // (a block device opens exclusively).
    earlier.clear();
    if (candidates_.empty()) {
        qCInfo(lcRadio, "no radio: no removable USB disk is connected");
    }
    for (const std::string& path : candidates_) {
        if (!HasRadioDescriptor(path)) {
            qCInfo(lcRadio, "%s is no radio: no radio descriptor can be read from it",
                   path.c_str());
            continue;
        }
        std::optional<SectorDevice> device =
            SectorDevice::Open(path, SectorDevice::Access::ReadWriteExclusive);
        if (!device) {
            qCWarning(lcRadio, "cannot open the radio %s for writing: %s", path.c_str(),
                      std::strerror(errno));
            continue;
        }
        // The descriptor is read again through the writable handle, in case the disk changed
        // between the two opens.
        const std::optional<std::uint32_t> sequence = FirstSequence(*device);
        if (!sequence) {
            qCWarning(lcRadio, "the radio %s changed or failed while it was opened", path.c_str());
            continue;
        }
        auto started = std::make_unique<LinkWorker>(std::move(*device), *sequence);
        const std::lock_guard lock(mutex_);
        worker_ = std::move(started);
        lastHandle_ = lastHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastHandle_ + 1;
        handle_ = lastHandle_;
        return handle_;
    }
    return kNoLink;
}

int MassStorageLink::ReadMassStorage(std::int32_t handle, std::uint8_t* buffer,
                                     std::uint16_t length) {
    if (buffer == nullptr) {
        return 0;
    }
    const std::lock_guard lock(mutex_);
    LinkWorker* const link = worker(handle);
    if (link == nullptr) {
        std::memset(buffer, 0, length);
        return 0;
    }
    return link->takeReply(buffer, length);
}

int MassStorageLink::WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                                      std::uint16_t length) {
    const std::lock_guard lock(mutex_);
    LinkWorker* const link = worker(handle);
    return link != nullptr && buffer != nullptr && link->send(std::span(buffer, length)) ? length
                                                                                         : 0;
}

void MassStorageLink::Close_MassStorage_Dev(std::int32_t handle) {
    const std::lock_guard lock(mutex_);
    if (worker(handle) == nullptr) {
        return;
    }
    worker_->stop();
    released_.push_back(std::move(worker_));
    handle_ = kNoLink;
}

LinkWorker* MassStorageLink::worker(std::int32_t handle) const {
    return handle != kNoLink && handle == handle_ ? worker_.get() : nullptr;
}

}  // namespace tarnwick
