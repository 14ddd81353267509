#include "radio/protocol/UdevVerdict.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace tarnwick {

UdevVerdict UdevVerdictOf(const std::string& path, const std::filesystem::path& udevData) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) return UdevVerdict::None;
    return UdevVerdictIn(udevData / ("b" + std::to_string(major(status.st_rdev)) + ":" +
                                     std::to_string(minor(status.st_rdev))));
}

UdevVerdict UdevVerdictIn(const std::filesystem::path& entry) {
    // One line a property: E:NAME=VALUE.
    const std::string prefix = std::string("E:") + kRadioProperty + "=";
    std::ifstream file(entry);
    std::string line;
    while (std::getline(file, line)) {
        if (line == prefix + "1") return UdevVerdict::Radio;
        if (line == prefix + "0") return UdevVerdict::NotRadio;
    }
    return UdevVerdict::None;
}

}  // namespace tarnwick
