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

MassStorageLink::MassStorageLink(std::string devicePath, DiskPlaces places)
    : devicePath_(std::move(devicePath)), places_(std::move(places)) {}

MassStorageLink::~MassStorageLink() = default;

void MassStorageLink::Enum_MassStorage_Dev() {
    candidates_ = devicePath_.empty() ? FindUsbDisks(places_.sysfsBlock, places_.devFolder)
                                      : std::vector{devicePath_};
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
    std::vector<DiskVerdict> verdicts;
    for (const std::string& disk : candidates_) {
        auto started = start(disk);
        if (auto* verdict = std::get_if<DiskVerdict>(&started)) {
            verdicts.push_back(std::move(*verdict));
            continue;
        }
        const std::lock_guard lock(mutex_);
        worker_ = std::move(std::get<std::unique_ptr<LinkWorker>>(started));
        openedPath_ = disk;
        lastHandle_ = lastHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastHandle_ + 1;
        handle_ = lastHandle_;
        notFoundReasons_.clear();
        return handle_;
    }
    // Seen only where asked for (QT_LOGGING_RULES="tarnwick.radio.debug=true"): the user is
    // shown them with the message that no radio was found.
    qCDebug(lcRadio, "no radio was found:\n%s", DescribeNoRadio(verdicts).c_str());
    const std::lock_guard lock(mutex_);
    notFoundReasons_ = std::move(verdicts);
    return kNoLink;
}

std::variant<std::unique_ptr<LinkWorker>, DiskVerdict> MassStorageLink::start(
    const std::string& path) const {
    if (DiskVerdict verdict = LookAtDisk(path, places_.mountTable);
        verdict.reason != DiskVerdict::Reason::Radio) {
        return verdict;
    }
    std::optional<SectorDevice> device =
        SectorDevice::Open(path, SectorDevice::Access::ReadWriteExclusive);
    if (!device) return OpenFailure(path, errno);
    // The descriptor is read again through the writable handle, in case the disk changed between
    // the two opens.
    const std::optional<std::uint32_t> sequence = FirstSequence(*device);
    if (!sequence) return DiskVerdict{path, DiskVerdict::Reason::NoDescriptor};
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

std::vector<DiskVerdict> MassStorageLink::notFoundReasons() const {
    const std::lock_guard lock(mutex_);
    return notFoundReasons_;
}

bool MassStorageLink::lost(std::int32_t handle) const {
    const std::lock_guard lock(mutex_);
    LinkWorker* const link = worker(handle);
    // An unplugged disk's node goes away before its next sector read fails.
    return link != nullptr && (link->failed() || !std::filesystem::exists(openedPath_));
}

LinkWorker* MassStorageLink::worker(std::int32_t handle) const {
    return handle != kNoLink && handle == handle_ ? worker_.get() : nullptr;
}

}  // namespace tarnwick
