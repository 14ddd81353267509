/*
 * Turns each radio's batch outcome, together with what adding its serial to the request did, into
 * a RadioReadLine of display text, and words those lines for the user. The end of the read sets
 * the result; when the serial was read and an add result is given, the add result takes its place.
 * The summary counts the Added lines, then lists each radio.
 */
#include "app/core/RadioReadReport.h"

#include <QStringList>
#include <algorithm>

#include "request/SerialEncoding.h"

namespace tarnwick {
namespace {

using Result = RadioReadLine::Result;

// Full and Empty both read as a full request.
Result ResultOf(Request::AddResult added) {
    switch (added) {
        case Request::AddResult::Added:
            return Result::Added;
        case Request::AddResult::Duplicate:
            return Result::AlreadyInList;
        case Request::AddResult::Full:
        case Request::AddResult::Empty:  // a radio's serial is never empty
            break;
    }
    return Result::RequestFull;
}

// SerialRead and NoAnswer both give NoAnswer here; for SerialRead, RadioReadLineOf replaces it
// when an add result is given.
Result ResultOf(RadioOutcome::End end) {
    switch (end) {
        case RadioOutcome::End::NotAccepted:
            return Result::ModelNotAccepted;
        case RadioOutcome::End::Disconnected:
            return Result::Disconnected;
        case RadioOutcome::End::NotOpened:
            return Result::NoAccess;
        case RadioOutcome::End::SerialRead:  // only with what the request made of it
        case RadioOutcome::End::NoAnswer:
            break;
    }
    return Result::NoAnswer;
}

}  // namespace

RadioReadLine RadioReadLineOf(const RadioOutcome& outcome,
                              std::optional<Request::AddResult> added) {
    // The model's bytes are shown with the same conversion as serials; an absent serial gives an
    // empty string.
    RadioReadLine line{
        QString::fromStdString(outcome.disk),
        SerialDisplayText(std::span(reinterpret_cast<const std::uint8_t*>(outcome.model.data()),
                                    outcome.model.size())),
        outcome.serial ? SerialDisplayText(outcome.serial->bytes()) : QString(),
        ResultOf(outcome.end)};
    // Without added, a SerialRead outcome keeps NoAnswer.
    if (outcome.end == RadioOutcome::End::SerialRead && added) line.result = ResultOf(*added);
    return line;
}

QString RadioResultText(Result result) {
    switch (result) {
        case Result::Added:
            return QStringLiteral("added");
        case Result::AlreadyInList:
            return QStringLiteral("already in the list");
        case Result::RequestFull:
            return QStringLiteral("request full");
        case Result::ModelNotAccepted:
            return QStringLiteral("model not accepted");
        case Result::NoAnswer:
            return QStringLiteral("did not answer");
        case Result::Disconnected:
            return QStringLiteral("disconnected");
        case Result::NoAccess:
            return QStringLiteral("no access");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("not read");
}

QString RadioReadSummaryText(const std::vector<RadioReadLine>& lines) {
    const auto added = std::ranges::count(lines, Result::Added, &RadioReadLine::result);
    // Example: three lines with one Added give "1 of 3 radios were added."
    QString text = QStringLiteral("%1 of %2 radios were added.").arg(added).arg(lines.size());
    for (const RadioReadLine& line : lines) {
        // "DISK: MODEL SERIAL, result", with what the radio did not say left out.
        QStringList said{line.model, line.serial};
        // Example: an empty model and serial AB12 give "DISK: AB12, added"; with both empty,
        // "DISK: added".
        said.removeAll(QString());
        text += QStringLiteral("\n%1: ").arg(line.disk);
        if (!said.isEmpty()) text += said.join(QLatin1Char(' ')) + QStringLiteral(", ");
        text += RadioResultText(line.result);
    }
    return text;
}

}  // namespace tarnwick
