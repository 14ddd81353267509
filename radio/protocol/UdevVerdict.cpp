/*
 * Reads udev's verdict on a disk from one entry of its database.
 */
#include "radio/protocol/UdevVerdict.h"

#include <fstream>

namespace tarnwick {

UdevVerdict UdevVerdictIn(const std::filesystem::path& entry) {
    // One line a property: E:NAME=VALUE.
    const std::string prefix = std::string("E:") + kRadioProperty + "=";
    std::ifstream file(entry);
    std::string line;
    while (std::getline(file, line)) {
        // The first line setting the property decides. Any other value, a missing property or an
        // unreadable entry gives None.
        if (line == prefix + "1") return UdevVerdict::Radio;
        if (line == prefix + "0") return UdevVerdict::NotRadio;
    }
    return UdevVerdict::None;
}

}  // namespace tarnwick
