// tarnwick-radio-probe DEVICE: tells udev whether DEVICE is a radio on the Tarnwick radio link.
// Prints TARNWICK_RADIO=1 when the descriptor sector marks it as one and TARNWICK_RADIO=0 when it
// is none, and exits 0; exits 1 when it cannot tell. The device is opened read-only.
#include <cstdio>
#include <string_view>

#include "radio/protocol/RadioDiscovery.h"
#include "radio/protocol/UdevVerdict.h"

namespace {

constexpr const char kHelp[] = R"(Usage: tarnwick-radio-probe DEVICE
Tells udev whether DEVICE is a radio on the Tarnwick radio link: reads its descriptor sector,
opening it read-only, and prints TARNWICK_RADIO=1 for a radio or TARNWICK_RADIO=0 for a disk that
is none, and exits with 0; exits with 1 when it cannot tell (DEVICE cannot be opened or read).

  -h, --help     show this help and exit
  -V, --version  show the version and exit
)";

constexpr int kExitUsage = 2;

int UsageError(const char* what, const char* argument) {
    std::fprintf(stderr, "tarnwick-radio-probe: %s%s\nTry 'tarnwick-radio-probe --help'.\n", what,
                 argument);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || *argv[1] == '\0') return UsageError("name one device", "");
    const std::string_view argument = argv[1];
    if (argument == "-h" || argument == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argument == "-V" || argument == "--version") {
        std::puts("tarnwick-radio-probe " TARNWICK_VERSION);
        return 0;
    }
    // udev names the device by its /dev path: a leading dash is an option, not a device.
    if (argument.starts_with('-')) return UsageError("unknown option ", argv[1]);
    // Both answers go into udev's database, where a user who may not open the disk finds them.
    switch (tarnwick::CheckRadioDescriptor(argv[1]).reason) {
        case tarnwick::DiskVerdict::Reason::Radio:
            std::printf("%s=1\n", tarnwick::kRadioProperty);
            return 0;
        case tarnwick::DiskVerdict::Reason::NoDescriptor:
        case tarnwick::DiskVerdict::Reason::SectorSize:
            std::printf("%s=0\n", tarnwick::kRadioProperty);
            return 0;
        case tarnwick::DiskVerdict::Reason::PermissionDenied:
        case tarnwick::DiskVerdict::Reason::Busy:
        case tarnwick::DiskVerdict::Reason::Mounted:
        case tarnwick::DiskVerdict::Reason::CannotOpen:
        case tarnwick::DiskVerdict::Reason::Changed:  // a link's verdict, never a look's
            return 1;
    }
    return 1;
}
