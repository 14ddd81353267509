#pragma once

#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "radio/RadioBatch.h"
#include "radio/protocol/RadioDiscovery.h"
#include "request/Request.h"

namespace tarnwick {

// What became of one radio coming into a request.
struct RadioEnd {
    // What the request made of the radio's serial; how the read ended when no serial came (or,
    // SerialRead, when there was no request to hand it to).
    using Result = std::variant<Request::AddResult, RadioOutcome::End>;

    std::string disk;
    std::string model = {};                  // as the radio gave it; empty when it said nothing
    std::optional<RadioSerial> serial = {};  // as the radio gave it; none when none was read
    Result result = RadioOutcome::End::NoAnswer;
    DiskVerdict unusable = {};  // NotOpened: why the disk could not be used

    bool added() const { return result == Result(Request::AddResult::Added); }
};

// A radio's end in words, the one rendering of it: the watch window shows its cells, the summary
// of a read of all and the request tool its line.
struct RadioEndText {
    QString disk;
    QString model;   // empty when the radio said nothing
    QString serial;  // empty when none was read
    // "added", "already in the list", "did not answer"; for a disk that could not be used, why,
    // with what to do: "permission denied. The udev rule …", "mounted on /media/radio: …".
    QString result;
};
RadioEndText TextOf(const RadioEnd& end);

// "DISK: MODEL SERIAL, RESULT", with what the radio did not say left out.
QString LineOf(const RadioEnd& end);

}  // namespace tarnwick
