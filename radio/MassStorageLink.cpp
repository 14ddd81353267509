#include "radio/MassStorageLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

MassStorageLink::MassStorageLink(std::string disk) : disk_(std::move(disk)), whyNotOpened_{disk_} {}

MassStorageLink::~MassStorageLink() = default;

void MassStorageLink::Enum_MassStorage_Dev() {
    // The disk was found, and found to be a radio, before the link was made.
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
    auto started = start();
    const std::lock_guard lock(mutex_);
    if (auto* verdict = std::get_if<DiskVerdict>(&started)) {
        // Seen only where asked for (QT_LOGGING_RULES="tarnwick.radio.debug=true"): the user is
        // told how the read ended.
        qCDebug(lcRadio, "the radio was not opened: %s", VerdictText(*verdict).c_str());
        whyNotOpened_ = std::move(*verdict);
        return kNoLink;
    }
    worker_ = std::move(std::get<std::unique_ptr<LinkWorker>>(started));
    lastHandle_ = lastHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastHandle_ + 1;
    handle_ = lastHandle_;
    whyNotOpened_ = DiskVerdict{disk_};
    return handle_;
}

std::variant<std::unique_ptr<LinkWorker>, DiskVerdict> MassStorageLink::start() const {
    std::optional<SectorDevice> device =
        SectorDevice::Open(disk_, SectorDevice::Access::ReadWriteExclusive);
    if (!device) return OpenFailure(disk_, errno);
    // A disk that holds no descriptor now is not the radio looked at: another disk took its
    // place, or it was written meanwhile.
    const std::optional<std::uint32_t> sequence = FirstSequence(*device);
    if (!sequence) return DiskVerdict{disk_, DiskVerdict::Reason::Changed};
    return std::make_unique<LinkWorker>(std::move(*device), *sequence);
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

DiskVerdict MassStorageLink::whyNotOpened() const {
    const std::lock_guard lock(mutex_);
    return whyNotOpened_;
}

bool MassStorageLink::lost(std::int32_t handle) const {
    const std::lock_guard lock(mutex_);
    LinkWorker* const link = worker(handle);
    // An unplugged disk's node goes away before its next sector read fails.
    return link != nullptr && (link->failed() || !std::filesystem::exists(disk_));
}

LinkWorker* MassStorageLink::worker(std::int32_t handle) const {
    return handle != kNoLink && handle == handle_ ? worker_.get() : nullptr;
}

}  // namespace tarnwick
