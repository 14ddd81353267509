#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick::test {

// Bytes as the tests build and compare them.
using Bytes = std::vector<std::uint8_t>;

// The bytes of a text, as a serial, a model field or a file holds them.
inline Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace tarnwick::test
