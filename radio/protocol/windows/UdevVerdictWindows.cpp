#include "radio/protocol/UdevVerdict.h"

namespace tarnwick {

// Windows has no udev: no program has looked at a disk for the user, and the descriptor that the
// look reads decides alone.
UdevVerdict UdevVerdictOf(const std::string&, const std::filesystem::path&) {
    return UdevVerdict::None;
}

}  // namespace tarnwick
