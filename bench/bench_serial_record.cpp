/*
 * Times a round trip of scrambling and then descrambling a full request of records, once through
 * the library's ScrambleRecord and DescrambleRecord and once through a bit-by-bit reference built
 * on the same ApplyRecordKey. RoundTrip first checks, untimed, that the candidate agrees with
 * ScrambleRecord and restores every record. It then times both directions over all records and
 * reports the bytes processed.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "request/RequestTable.h"
#include "request/SerialRecord.h"

namespace tarnwick {
namespace {

// The transposition bit by bit, as it reads on paper: the yardstick for the word-wide one.
RecordBlock ReferenceTransposeBlock(const RecordBlock& in) {
    RecordBlock out{};
    for (unsigned i = 0; i < kBlockSize; ++i) {
        for (unsigned j = 0; j < kBlockSize; ++j) {
            // Bit j of in[i], counted from the top bit, becomes bit i of out[j]: in[1] = 0x80 sets
            // 0x40 in out[0].
            if (in[i] & (0x80u >> j)) {
                out[j] |= static_cast<std::uint8_t>(0x80u >> i);
            }
        }
    }
    return out;
}

SerialRecord ReferenceTransposeBlocks(const SerialRecord& in) {
    SerialRecord out;
    // Each kBlockSize-byte slice is transposed into the same offset of out. The loop relies on
    // kRecordSize being a multiple of kBlockSize.
    for (std::size_t offset = 0; offset < kRecordSize; offset += kBlockSize) {
        RecordBlock block;
        std::copy_n(in.begin() + offset, kBlockSize, block.begin());
        block = ReferenceTransposeBlock(block);
        std::copy(block.begin(), block.end(), out.begin() + offset);
    }
    return out;
}

SerialRecord ReferenceScramble(const SerialRecord& plain) {
    SerialRecord stored = ReferenceTransposeBlocks(plain);
    ApplyRecordKey(stored);
    return stored;
}

SerialRecord ReferenceDescramble(const SerialRecord& stored) {
    SerialRecord keyed = stored;
    // The key is applied before the transposition, the reverse of ReferenceScramble's order.
    ApplyRecordKey(keyed);
    return ReferenceTransposeBlocks(keyed);
}

// A full request's worth of plain records with varied bits.
std::vector<SerialRecord> Records() {
    std::vector<SerialRecord> records(kRequestCapacity);
    // A fixed seed and shift-xor steps give the same records on every run. Each byte is the low
    // eight bits of the state after its steps.
    std::uint32_t x = 0x9E3779B9u;
    for (SerialRecord& record : records) {
        for (std::uint8_t& byte : record) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<std::uint8_t>(x);
        }
    }
    return records;
}

template <SerialRecord (*Scramble)(const SerialRecord&),
          SerialRecord (*Descramble)(const SerialRecord&)>
void RoundTrip(benchmark::State& state) {
    const std::vector<SerialRecord> records = Records();
    for (const SerialRecord& record : records) {
        // This untimed check skips the benchmark when the candidate disagrees with ScrambleRecord
        // or fails to restore any record, rather than timing wrong work.
        if (Scramble(record) != ScrambleRecord(record) || Descramble(Scramble(record)) != record) {
            state.SkipWithError("scramble differs from the library's");
            return;
        }
    }
    for (auto _ : state) {
        for (const SerialRecord& record : records) {
            SerialRecord stored = Scramble(record);
            // DoNotOptimize keeps each result alive, so the compiler cannot drop the scramble or
            // the descramble.
            benchmark::DoNotOptimize(stored);
            SerialRecord plain = Descramble(stored);
            benchmark::DoNotOptimize(plain);
        }
    }
    // Each record passes through scramble and then descramble.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(records.size()) *
                            static_cast<std::int64_t>(2 * kRecordSize));
}

void BM_ScrambleDescramble(benchmark::State& state) {
    RoundTrip<ScrambleRecord, DescrambleRecord>(state);
}
BENCHMARK(BM_ScrambleDescramble);

void BM_ReferenceScrambleDescramble(benchmark::State& state) {
    RoundTrip<ReferenceScramble, ReferenceDescramble>(state);
}
BENCHMARK(BM_ReferenceScrambleDescramble);

}  // namespace
}  // namespace tarnwick

BENCHMARK_MAIN();
