#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The emulator prints this word and the image path on one line once the radio is on the link.
inline constexpr std::string_view kEmulatorReadyWord = "ready";

inline constexpr int kAnswerAllSets = 0;

struct EmulatorOptions {
    std::string image;
    bool create = false;
    std::vector<std::uint8_t> model{'T', 'O', 'L', 'V', 'E', 'K'};
    std::vector<std::uint8_t> serial{'T', 'W', '0', '0', '0', '0', '0', '0', '0', '1'};
    int answerSet = kAnswerAllSets;  // a read step 1..9, or all of them
    int delayMs = 0;
    bool silent = false;
};

extern const char* const kEmulatorUsage;

// The options of a command line (without the program name), or nothing with the reason in error.
std::optional<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                                    std::string& error);

}  // namespace tarnwick
