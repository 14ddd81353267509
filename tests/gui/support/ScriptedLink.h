#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "radio/RadioLink.h"

namespace tarnwick::test {

// A radio link whose open result and replies the test sets.
class ScriptedLink : public RadioLink {
public:
    std::int32_t openResult = 7;
    int opens = 0;
    int writes = 0;
    std::vector<std::uint8_t> reply;  // delivered by the next poll, then gone

    void Enum_MassStorage_Dev() override {}
    std::int32_t Open_MassStorage_Dev() override {
        ++opens;
        return openResult;
    }
    int ReadMassStorage(std::int32_t, std::uint8_t* buffer, std::uint16_t length) override {
        std::memset(buffer, 0, length);
        const std::size_t n = std::min<std::size_t>(length, reply.size());
        if (n > 0) std::memcpy(buffer, reply.data(), n);
        reply.clear();
        return static_cast<int>(n);
    }
    int WriteMassStorage(std::int32_t, const std::uint8_t*, std::uint16_t length) override {
        ++writes;
        return length;
    }
};

}  // namespace tarnwick::test
