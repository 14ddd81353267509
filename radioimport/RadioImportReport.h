#pragma once

#include <QString>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
    std::string why = {};  // NotOpened: why the disk could not be used, for the user

    bool added() const { return result == Result(Request::AddResult::Added); }
};

// The result in a few words, the same in the window, the watch window and the request tool:
// "added", "already in the list", "did not answer".
QString RadioResultText(const RadioEnd::Result& result);

// A radio's end as the windows show it.
struct RadioEndText {
    QString disk;
    QString model;   // empty when the radio said nothing
    QString serial;  // as the request list shows it; empty when none was read
    QString result;
};
RadioEndText TextOf(const RadioEnd& end);

// What reading every radio connected did.
struct RadioImportReport {
    std::vector<RadioEnd> radios;    // in the order they ended
    std::vector<DiskVerdict> disks;  // the look at each disk, which decided what to read

    // False when no disk was a radio: then nothing was read, and disks says why.
    bool radioFound() const;
    bool allAdded() const;
};

// A radio's end in one line, as the summary gives it: "DISK: MODEL SERIAL, result", with what
// the radio did not say left out.
QString RadioEndLine(const RadioEnd& end);

// The summary after reading every connected radio: how many were added, then a line for each
// radio with its disk, model, serial and result.
QString RadioImportSummaryText(const RadioImportReport& report);

}  // namespace tarnwick
