// Feeds arbitrary bytes through the open path: validation, then for an accepted file the commit
// into a request table and a walk over its records as the list shows them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "request/RequestTable.h"
#include "request/SerialRecord.h"
#include "requestfile/RequestFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    const std::span<const std::uint8_t> candidate(data, size);
    if (!IsValidRequestFile(candidate)) {
        return 0;
    }
    const RequestTable table = RequestTableOf(candidate.first<kRequestFileSize>());
    for (const SerialRecord& stored : table.records()) {
        const SerialRecord plain = DescrambleRecord(stored);
        if (SerialText(plain).size() > kSerialSize || ScrambleRecord(plain) != stored) {
            __builtin_trap();
        }
    }
    // Generate File of the opened request gives the file back, bar the reserved header bytes.
    const RequestImage generated = BuildRequestFile(table);
    if (!std::equal(generated.begin(), generated.begin() + 10, candidate.begin()) ||
        !std::equal(generated.begin() + kRequestHeaderSize, generated.end(),
                    candidate.begin() + kRequestHeaderSize)) {
        __builtin_trap();
    }
    return 0;
}
