// tarnwick-radio-probe DEVICE: tells udev whether DEVICE is a radio on the Tarnwick radio link.
// Prints TARNWICK_RADIO=1 and exits 0 when the descriptor sector marks it as one; exits 1
// otherwise. The device is opened read-only.
#include <cstdio>
#include <string>

#include "radio/protocol/RadioDiscovery.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: tarnwick-radio-probe DEVICE\n", stderr);
        return 2;
    }
    if (!tarnwick::HasRadioDescriptor(argv[1])) {
        return 1;
    }
    std::puts("TARNWICK_RADIO=1");
    return 0;
}
