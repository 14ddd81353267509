// A radio's end in words: the one rendering the watch window, the summary of Read all and the
// request tool share, each way a read or a disk can end in its own words.
#include <gtest/gtest.h>

#include <cerrno>
#include <span>
#include <string>
#include <string_view>

#include "radioimport/RadioEnd.h"

namespace tarnwick {
namespace {

using End = RadioOutcome::End;
using Added = Request::AddResult;
using Reason = DiskVerdict::Reason;

constexpr const char* kDisk = "/dev/sdb";

RadioSerial SerialOf(std::string_view text) {
    return RadioSerial(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A disk that could not be used, as the look or the link found it.
RadioEnd Unusable(DiskVerdict verdict) {
    verdict.path = kDisk;
    return {kDisk, {}, {}, End::NotOpened, verdict};
}

TEST(RadioEndTest, EachEndHasItsOwnWordsAndAllTheRadioSaid) {
    const struct {
        RadioEnd end;
        std::string line;
    } cases[] = {
        {{kDisk, "TOLVEK", SerialOf("SN-B"), Added::Added}, "/dev/sdb: TOLVEK SN-B, added"},
        {{kDisk, "TOLVEK", SerialOf("SN-C"), Added::Duplicate},
         "/dev/sdb: TOLVEK SN-C, already in the list"},
        {{kDisk, "TOLVEK", SerialOf("SN-D"), Added::Full},
         "/dev/sdb: TOLVEK SN-D, more than 1000 records"},
        {{kDisk, "TOLVEK", SerialOf("SN-E"), End::SerialRead}, "/dev/sdb: TOLVEK SN-E, read"},
        // A radio's bytes need be no text: a tab or a byte above ASCII is shown as which byte it
        // is.
        {{kDisk, "FEL\xC4RAN", SerialOf("R\t\\\x01"), Added::Added},
         "/dev/sdb: FEL\\xC4RAN R\\x09\\x5C\\x01, added"},
        {{kDisk, "NOPE", {}, End::NotAccepted}, "/dev/sdb: NOPE, model not accepted"},
        {{kDisk, {}, {}, End::NoAnswer}, "/dev/sdb: did not answer"},
        {{kDisk, {}, {}, End::Disconnected}, "/dev/sdb: disconnected"},
        {{kDisk, {}, {}, End::BeingRead}, "/dev/sdb: busy: being read"},
        {{kDisk, {}, {}, End::Changed, {kDisk, Reason::Changed}},
         "/dev/sdb: changed: no longer a radio: another disk took the radio's place, or it was "
         "written meanwhile"},
        {Unusable({{}, Reason::PermissionDenied}),
         std::string("/dev/sdb: permission denied. ") + AccessAdvice()},
        {Unusable({{}, Reason::Busy}), "/dev/sdb: busy: another program holds it"},
        {Unusable({{}, Reason::Mounted, 0, "/media/radio"}),
         "/dev/sdb: mounted on /media/radio: unmount it, and keep automounters away from the "
         "radio"},
        {Unusable({{}, Reason::SectorSize, 0, {}, 4096}),
         "/dev/sdb: 4096-byte sectors, not 512: it cannot be read as a radio"},
        {Unusable({{}, Reason::NoDescriptor}), "/dev/sdb: no radio descriptor: it is not a radio"},
        {Unusable({{}, Reason::CannotOpen, ENOENT}),
         "/dev/sdb: cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LineOf(c.end), QString::fromStdString(c.line));
    }
}

}  // namespace
}  // namespace tarnwick
