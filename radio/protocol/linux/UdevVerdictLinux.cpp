/*
 * Hands the udev data record named after a block device's numbers to UdevVerdictIn; a path that is
 * no block device gets None.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "radio/protocol/UdevVerdict.h"

namespace tarnwick {

UdevVerdict UdevVerdictOf(const std::string& path, const std::filesystem::path& udevData) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) return UdevVerdict::None;
    // For device numbers 8:16 the record read is udevData/b8:16.
    return UdevVerdictIn(udevData / ("b" + std::to_string(major(status.st_rdev)) + ":" +
                                     std::to_string(minor(status.st_rdev))));
}

}  // namespace tarnwick
