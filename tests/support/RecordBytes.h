#pragma once

#include <map>
#include <string>
#include <string_view>

#include "request/FeatureSelection.h"
#include "request/RequestTable.h"
#include "request/SerialRecord.h"
#include "support/Bytes.h"

namespace tarnwick::test {

// The stored record that adding serial makes.
inline SerialRecord RecordOf(std::string_view serial) {
    return MakeSerialRecord(BytesOf(serial));
}

// The feature slots 0-2 of each record of table, by its serial.
inline std::map<std::string, FeatureSlots> FeaturesBySerial(const RequestTable& table) {
    std::map<std::string, FeatureSlots> features;
    for (const SerialRecord& stored : table.records()) {
        const SerialRecord plain = DescrambleRecord(stored);
        const auto serial = SerialText(plain);
        features[std::string(serial.begin(), serial.end())] = FeatureSlotsOf(stored);
    }
    return features;
}

}  // namespace tarnwick::test
