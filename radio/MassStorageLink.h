#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "radio/LinkWorker.h"
#include "radio/RadioLink.h"

namespace tarnwick {

// The radio link over the radio's USB mass-storage disk (or an image file standing in for it).
// devicePath, when not empty, names the one disk or image to use; otherwise the removable USB
// disks under sysfsRoot are tried. Only a disk whose descriptor sector marks it as a radio is
// ever opened for writing.
class MassStorageLink : public RadioLink {
public:
    explicit MassStorageLink(std::string devicePath = {}, std::string sysfsRoot = "/sys/block");
    ~MassStorageLink() override;

    void Enum_MassStorage_Dev() override;
    std::int32_t Open_MassStorage_Dev() override;
    int ReadMassStorage(std::int32_t handle, std::uint8_t* buffer, std::uint16_t length) override;
    int WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                         std::uint16_t length) override;

private:
    LinkWorker* worker(std::int32_t handle) const;

    std::string devicePath_;
    std::string sysfsRoot_;
    std::vector<std::string> candidates_;
    std::unique_ptr<LinkWorker> worker_;
    std::int32_t handle_ = kNoLink;
    std::int32_t lastHandle_ = 0;
};

}  // namespace tarnwick
