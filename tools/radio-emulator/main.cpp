// radio-emulator: a radio on the Tarnwick radio link, for tests and for trying the program
// without a radio. See --help and docs/radio-link.md.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/SectorDevice.h"
#include "tools/radio-emulator/EmulatorOptions.h"
#include "tools/radio-emulator/RadioEmulator.h"

namespace {

using namespace tarnwick;

constexpr std::uint64_t kCreatedImageSectors = 64;
constexpr std::chrono::milliseconds kPollPeriod{1};

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// The C library's signal(): SIGINT is Ctrl+C on Windows as well, and SIGTERM a kill on Linux.
void InstallStopHandlers() {
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
}

// Creates the image when it is missing and makes a file image long enough for the link sectors.
// A disk given as the image is left as it is. The protocol's paths are UTF-8, which is how the
// wide-character calls of Windows get them; Linux gets their bytes as they are.
bool CreateImage(const std::string& image) {
    namespace fs = std::filesystem;
    const fs::path path(std::u8string(image.begin(), image.end()));
    constexpr std::uintmax_t kSize = kCreatedImageSectors * kSectorSize;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        std::ofstream created(path, std::ios::binary);
        if (!created) return false;
    } else if (error || status.type() != fs::file_type::regular) {
        return !error;
    }
    if (fs::file_size(path, error) >= kSize && !error) return true;
    fs::resize_file(path, kSize, error);
    return !error;
}

int Serve(const EmulatorOptions& options) {
    if (options.create && !CreateImage(options.image)) {
        std::perror(("radio-emulator: cannot create " + options.image).c_str());
        return 1;
    }
    std::optional<SectorDevice> device =
        SectorDevice::Open(options.image, SectorDevice::Access::ReadWrite);
    if (!device) {
        std::fprintf(stderr, "radio-emulator: cannot open %s\n", options.image.c_str());
        return 1;
    }
    RadioEmulator radio(*device, options);
    if (!radio.start()) {
        std::fprintf(stderr, "radio-emulator: cannot write the descriptor of %s\n",
                     options.image.c_str());
        return 1;
    }
    std::printf("%s %s\n", std::string(kEmulatorReadyWord).c_str(), options.image.c_str());
    std::fflush(stdout);
    while (stopRequested == 0) {
        const std::optional<std::uint16_t> answered = radio.poll(RadioEmulator::Clock::now());
        if (!answered) {
            std::fprintf(stderr, "radio-emulator: I/O error on %s\n", options.image.c_str());
            return 1;
        }
        if (*answered != 0) {
            std::printf("answered 0x%04X\n", *answered);
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::fputs(kEmulatorUsage, stdout);
        return 0;
    }
    std::string error;
    const std::optional<EmulatorOptions> options = ParseEmulatorOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "radio-emulator: %s\n\n%s", error.c_str(), kEmulatorUsage);
        return 2;
    }
    InstallStopHandlers();
    return Serve(*options);
}
