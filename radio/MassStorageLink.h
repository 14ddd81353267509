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

// The radio link over the radio's USB mass-storage disk (or an image file standing in for it).
// devicePath, when not empty, names the one disk or image to use; otherwise the USB disks listed
// in places.sysfsBlock are tried. Only a disk whose descriptor sector marks it as a
// radio is ever opened for writing. Enum and Open may run on another thread than the other
// operations (one at a time); they alone wait for the disk.
class MassStorageLink : public RadioLink {
public:
    explicit MassStorageLink(std::string devicePath = {}, DiskPlaces places = {});
    ~MassStorageLink() override;

    void Enum_MassStorage_Dev() override;
    std::int32_t Open_MassStorage_Dev() override;
    int ReadMassStorage(std::int32_t handle, std::uint8_t* buffer, std::uint16_t length) override;
    int WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                         std::uint16_t length) override;
    void Close_MassStorage_Dev(std::int32_t handle) override;
    std::vector<DiskVerdict> notFoundReasons() const override;
    bool lost(std::int32_t handle) const override;

private:
    // Needs mutex_ held.
    LinkWorker* worker(std::int32_t handle) const;
    // The worker for a radio at path, or why it cannot be used.
    std::variant<std::unique_ptr<LinkWorker>, DiskVerdict> start(const std::string& path) const;

    std::string devicePath_;
    DiskPlaces places_;
    std::vector<std::string> candidates_;  // Enum's and Open's alone
    // Guards the members below; never held while the disk is read or written.
    mutable std::mutex mutex_;
    std::unique_ptr<LinkWorker> worker_;
    // Workers told to stop whose threads are not joined yet: the next open or the end joins them.
    std::vector<std::unique_ptr<LinkWorker>> released_;
    std::int32_t handle_ = kNoLink;
    std::string openedPath_;  // the disk behind handle_
    std::int32_t lastHandle_ = 0;
    std::vector<DiskVerdict> notFoundReasons_;
};

}  // namespace tarnwick
