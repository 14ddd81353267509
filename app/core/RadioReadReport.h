#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "radio/RadioBatch.h"
#include "request/Request.h"

namespace tarnwick {

// What became of one radio read by the batch, for the user.
struct RadioReadLine {
    enum class Result {
        Added,
        AlreadyInList,
        RequestFull,
        ModelNotAccepted,
        NoAnswer,
        Disconnected,
        NoAccess,
    };

    QString disk;
    QString model;   // as the radio gave it; empty when it said nothing
    QString serial;  // as the request list shows it; empty when none was read
    Result result = Result::NoAnswer;

    bool operator==(const RadioReadLine&) const = default;
};

// The line for outcome; added is what Request::add made of its serial (SerialRead only).
RadioReadLine RadioReadLineOf(const RadioOutcome& outcome, std::optional<Request::AddResult> added);

// The result in a few words: "already in the list".
QString RadioResultText(RadioReadLine::Result result);

// The summary after reading every connected radio: how many were added, then a line for each
// radio with its disk, model and result.
QString RadioReadSummaryText(const std::vector<RadioReadLine>& lines);

}  // namespace tarnwick
