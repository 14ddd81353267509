#pragma once

#include <string_view>

#include "request/SerialRecord.h"
#include "support/Bytes.h"

namespace tarnwick::test {

// The stored record that adding serial makes.
inline SerialRecord RecordOf(std::string_view serial) {
    return MakeSerialRecord(BytesOf(serial));
}

}  // namespace tarnwick::test
