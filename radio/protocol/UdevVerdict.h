#pragma once

#include <filesystem>
#include <string>

namespace tarnwick {

// The property the udev rule's probe (tarnwick-radio-probe) gives a USB disk it has looked at: 1
// for a radio, 0 for a disk that is none. udev keeps it in its database, readable by anyone, so
// a disk the user may not open can still be told from a radio.
inline constexpr char kRadioProperty[] = "TARNWICK_RADIO";

enum class UdevVerdict {
    None,  // udev does not run, has not seen the disk, or the rule did not decide
    Radio,
    NotRadio,
};

// udev's verdict on the block device at path, from the database in udevData (normally
// /run/udev/data). None for anything but a block device.
UdevVerdict UdevVerdictOf(const std::string& path,
                          const std::filesystem::path& udevData = "/run/udev/data");

// The verdict one database entry (udevData/bMAJOR:MINOR) holds.
UdevVerdict UdevVerdictIn(const std::filesystem::path& entry);

}  // namespace tarnwick
