#pragma once

#include <cstdint>

#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// The operations of the radio link. The dialog gets one injected; the program uses the
// mass-storage link, tests a scripted one.
class RadioLink {
public:
    static constexpr std::int32_t kNoLink = -1;

    virtual ~RadioLink() = default;

    // Looks for radios on the cable; called just before every open. May wait for the disks: the
    // program calls it away from the dialog's thread, like the open.
    virtual void Enum_MassStorage_Dev() = 0;
    // A handle for the first radio found, or kNoLink. A new open releases earlier handles. May
    // wait for a slow disk.
    virtual std::int32_t Open_MassStorage_Dev() = 0;
    // Returns at once. Copies a reply that has come for the last write into buffer (at most
    // length bytes) and returns how many; returns 0 and leaves nothing that could pass the reply
    // check when none has come.
    virtual int ReadMassStorage(std::int32_t handle, std::uint8_t* buffer,
                                std::uint16_t length) = 0;
    // Hands one frame to the radio; returns the number of bytes accepted (0 on failure).
    virtual int WriteMassStorage(std::int32_t handle, const std::uint8_t* buffer,
                                 std::uint16_t length) = 0;
    // Lets go of the radio behind handle, so other programs can open it; returns at once. Other
    // handles (and kNoLink) are ignored.
    virtual void Close_MassStorage_Dev(std::int32_t handle) = 0;
    // Why the last open gave no handle: the disk and what kept it from being used. Read once
    // that open has returned.
    virtual DiskVerdict whyNotOpened() const = 0;
    // True when the radio behind handle is gone (its disk failed or was unplugged): nothing more
    // will come from it. May look at the disk: not for every tick.
    virtual bool lost(std::int32_t handle) const = 0;
};

}  // namespace tarnwick
