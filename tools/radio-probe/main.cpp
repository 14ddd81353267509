// tarnwick-radio-probe DEVICE: tells udev whether DEVICE is a radio on the Tarnwick radio link.
// Prints TARNWICK_RADIO=1 and exits 0 when the descriptor sector marks it as one; exits 1
// otherwise. The device is opened read-only.
#include <cstdio>
#include <string_view>

#include "radio/protocol/RadioDiscovery.h"

namespace {

constexpr const char kHelp[] = R"(Usage: tarnwick-radio-probe DEVICE
Tells udev whether DEVICE is a radio on the Tarnwick radio link: reads its descriptor sector,
opening it read-only, and prints TARNWICK_RADIO=1 and exits with 0 for a radio, exits with 1
otherwise.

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
    if (!tarnwick::HasRadioDescriptor(argv[1])) {
        return 1;
    }
    std::puts("TARNWICK_RADIO=1");
    return 0;
}
