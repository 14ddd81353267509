#include "tools/radio-emulator/EmulatorOptions.h"

#include <charconv>
#include <cstddef>
#include <utility>

#include "radio/protocol/CommandTable.h"
#include "radio/protocol/IdentityReply.h"

namespace tarnwick {

const char* const kEmulatorUsage = R"(Usage: radio-emulator --image PATH [options]

Acts as a radio on the Tarnwick radio link: writes the link descriptor into the image file or
block device PATH, then answers identity queries found in its command mailbox.

  --image PATH        image file or block device to serve (required)
  --create            create PATH (64 sectors of zeros) when it does not exist
  --model NAME        model name in the reply, at most 16 bytes (default TOLVEK)
  --serial TEXT       serial number in the reply, at most 16 bytes (default TW00000001)
  --serial-hex HEX    serial number as hex bytes, e.g. 41420043 (at most 16 bytes)
  --answer-set N|all  answer only the identity query of command set N (1..9: 0x3003, 0x3103,
                      0x3203, 0x3303, 0x3503, 0x3603, 0x3703, 0x3803, 0x0F03), or all (default)
  --delay-ms N        answer N milliseconds after the query came (default 0)
  --silent            never answer
  --help              show this text

Prints "ready PATH" once the descriptor is written. Stops on SIGTERM or SIGINT.
)";

namespace {

std::optional<int> ParseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (error != std::errc() || end != text.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// A model or serial for the identity payload: at most one field long.
bool SetField(std::vector<std::uint8_t>& field, std::optional<std::vector<std::uint8_t>> value) {
    if (!value || value->size() > kIdentityFieldSize) {
        return false;
    }
    field = std::move(*value);
    return true;
}

bool SetNumber(int& target, std::optional<int> value) {
    target = value.value_or(target);
    return value.has_value();
}

bool ApplyOption(EmulatorOptions& options, std::string_view option, std::string_view value) {
    if (option == "--image") {
        options.image = value;
        return !value.empty();
    }
    if (option == "--model") {
        return SetField(options.model, std::vector<std::uint8_t>(value.begin(), value.end()));
    }
    if (option == "--serial") {
        return SetField(options.serial, std::vector<std::uint8_t>(value.begin(), value.end()));
    }
    if (option == "--serial-hex") {
        return SetField(options.serial, ParseHex(value));
    }
    if (option == "--answer-set") {
        return SetNumber(options.answerSet,
                         value == "all" ? std::optional(kAnswerAllSets)
                                        : ParseNumber(value, kFirstReadStep, kLastReadStep));
    }
    if (option == "--delay-ms") {
        return SetNumber(options.delayMs, ParseNumber(value, 0, 3'600'000));
    }
    return false;
}

}  // namespace

std::optional<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    EmulatorOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--create" || option == "--silent") {
            (option == "--create" ? options.create : options.silent) = true;
        } else if (i + 1 == arguments.size() || !ApplyOption(options, option, arguments[i + 1])) {
            error = "unknown option or bad value: " + option +
                    (i + 1 < arguments.size() ? " " + arguments[i + 1] : "");
            return std::nullopt;
        } else {
            ++i;
        }
    }
    if (options.image.empty()) {
        error = "--image PATH is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace tarnwick
