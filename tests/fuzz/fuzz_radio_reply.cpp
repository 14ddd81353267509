// Feeds arbitrary bytes through the way a radio's reply comes in: the reply mailbox sector is
// decoded, and its frame (or the raw bytes) goes through the reply check and, when accepted, the
// identity reply parse. The input is the exact buffer, so any read beyond it is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "radio/protocol/CommandTable.h"
#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"
#include "radio/protocol/LinkSectors.h"

namespace {

void CheckReply(std::span<const std::uint8_t> bytes) {
    using namespace tarnwick;
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0xFFFF));
    for (int step = kFirstReadStep; step <= kLastReadStep; ++step) {
        const std::uint16_t frame =
            PC_RX_RAP_COMMAND_CHECK(bytes.data(), IdentityReplyCode(step), length);
        if (frame == 0) continue;
        if (const auto serial = ParseIdentityReply(bytes.first(frame))) {
            if (serial->bytes().empty() || serial->bytes().size() > kIdentityFieldSize)
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    const std::span<const std::uint8_t> input(data, size);
    CheckReply(input);
    if (size >= kSectorSize) {
        Sector sector{};
        std::copy_n(data, kSectorSize, sector.begin());
        if (const std::optional<Envelope> envelope = DecodeEnvelope(sector)) {
            if (envelope->frame.size() > kMaxEnvelopeFrame) __builtin_trap();
            CheckReply(envelope->frame);
        }
    }
    return 0;
}
