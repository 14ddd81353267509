#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "request/SerialRecord.h"

namespace tarnwick::test {

// The bytes of a text, as a serial or model field holds them.
inline std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The stored record that adding serial makes.
inline SerialRecord RecordOf(std::string_view serial) {
    return MakeSerialRecord(Bytes(serial));
}

}  // namespace tarnwick::test
