#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "radio/RadioLink.h"
#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

class LinkWorker;

// The radio link over the radio's USB mass-storage disk (or an image file standing in for it):
// the disk a look has found to be a radio (LookAtDisk, DiskLooks). The link does not look again:
// it opens the disk exclusively and reads the descriptor through that handle, to know that the
// disk it writes to is still the radio looked at. Enum and Open may run on another thread than
// the other operations (one at a time); they alone wait for the disk.
class MassStorageLink : public RadioLink {
public:
    explicit MassStorageLink(std::string disk);
    ~MassStorageLink() override;

    void Enum_MassStorage_Dev() override;
    std::int32_t Open_MassStorage_Dev() override;
    int ReadMassStorage(std::int32_t handle, std::uint8_t* buffer, std::uint16_t length) override;
    int WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                         std::uint16_t length) override;
    void Close_MassStorage_Dev(std::int32_t handle) override;
    DiskVerdict whyNotOpened() const override;
    bool lost(std::int32_t handle) const override;

private:
    // Needs mutex_ held.
    LinkWorker* worker(std::int32_t handle) const;
    // The worker for the radio on the disk, or why it cannot be used.
    std::variant<std::unique_ptr<LinkWorker>, DiskVerdict> start() const;

    std::string disk_;
    // Guards the members below; never held while the disk is read or written.
    mutable std::mutex mutex_;
    std::unique_ptr<LinkWorker> worker_;
    // Workers told to stop whose threads are not joined yet: the next open or the end joins them.
    std::vector<std::unique_ptr<LinkWorker>> released_;
    std::int32_t handle_ = kNoLink;
    std::int32_t lastHandle_ = 0;
    DiskVerdict whyNotOpened_;
};

}  // namespace tarnwick
