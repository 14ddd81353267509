// The commands that write a request file: create and merge.
#include "request/AddResultText.h"
#include "request/RequestMerge.h"
#include "requestfile/RequestDocument.h"
#include "requestfile/RequestFile.h"
#include "seriallist/ListFile.h"
#include "seriallist/ListImport.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/RequestInput.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {
namespace {

// Writes the created or merged request to path. A standard stream gets only the raw file bytes,
// built from the request table. A named file goes through the document's saveAs() and gets a
// record count on standard output.
int Write(RequestDocument& document, const QString& path) {
    // The request file is the result: nothing else goes to standard output.
    if (IsStandardStream(path)) {
        const RequestImage image = BuildRequestFile(document.request().table());
        PrintBytes(stdout, QByteArrayView(image.data(), image.size()));
        return kExitOk;
    }
    // A save failure is reported on standard error and gives kExitWriteFailed, distinct from the
    // input faults.
    if (const FileError error = document.saveAs(path); error != FileError::None) {
        Print(stderr, FileErrorText(error, path) + QLatin1Char('\n'));
        return kExitWriteFailed;
    }
    Print(stdout, QStringLiteral("%1: %2 records written\n")
                      .arg(path, QString::number(document.request().count())));
    return kExitOk;
}

// Prints as NAME:LINE: TEXT, for example list.csv:12: followed by the reason.
void ReportLine(const QString& input, int line, const QString& text) {
    Print(stderr, QStringLiteral("%1:%2: %3\n").arg(input, QString::number(line), text));
}

// What went wrong with the inputs: one that cannot be used outranks a refused line.
struct InputFaults {
    bool unreadable = false;
    bool refused = false;

    // Unreadable wins: with both flags set the status is kExitFileRefused; refusals alone give
    // kExitRefused; no fault gives kExitOk.
    int status() const { return unreadable ? kExitFileRefused : refused ? kExitRefused : kExitOk; }
};

}  // namespace

// Imports every list operand, in order, into one request, reporting each input's problems and
// warnings on standard error. An unusable input is skipped but the rest are still read, so every
// problem is shown. The file is written only when no input had a fault.
int RunCreate(const CommandLine& line) {
    // Checked before any input is read, so nothing is imported for an output that may not be
    // written.
    if (!MayWrite(line)) return kExitOutputExists;
    RequestDocument document;
    InputFaults faults;
    for (const QString& operand : line.operands) {
        const QString name = InputName(operand);
        const ListFileRead read = ReadListInput(operand);
        if (read.error != FileError::None) {
            Print(stderr, FileErrorText(read.error, name) + QLatin1Char('\n'));
            faults.unreadable = true;
            continue;
        }
        const ImportReport report = ImportList(document.request(), read.bytes);
        // A list too large or with a bad header counts as unreadable, though its refused rows are
        // still listed below.
        if (report.tooLarge || report.headerFault) {
            Print(stderr, QStringLiteral("%1: %2\n").arg(name, ImportSummaryText(report)));
            faults.unreadable = true;
        }
        for (const RefusedRow& refused : report.refused) {
            ReportLine(name, refused.line, RowRefusalText(refused.reason));
        }
        // Added all the same: the exit status does not change for them.
        if (report.notUtf8) {
            Print(stderr, QStringLiteral("warning: %1: the list is not UTF-8 text; save it as CSV "
                                         "UTF-8\n")
                              .arg(name));
        }
        for (const SerialToCheck& check : report.toCheck) {
            ReportLine(QStringLiteral("warning: ") + name, check.line,
                       QStringLiteral("\"%1\" %2; a spreadsheet may have changed it")
                           .arg(check.serial, RowWarningText(check.warning)));
        }
        // An empty list is most likely the wrong file, and would make an empty request.
        const bool noSerials =
            !report.tooLarge && !report.headerFault && report.added == 0 && report.refused.empty();
        if (noSerials)
            Print(stderr, QStringLiteral("%1: the list holds no serial numbers\n").arg(name));
        // Flags accumulate over operands; a later clean list clears none of them.
        faults.refused = faults.refused || noSerials || !report.refused.empty();
    }
    if (faults.status() != kExitOk) return faults.status();
    return Write(document, line.output);
}

// Merges every request operand, in order, into one request. Duplicates across the inputs are
// dropped with a note, other drops are refusals, and any fault keeps the output from being
// written.
int RunMerge(const CommandLine& line) {
    if (!MayWrite(line)) return kExitOutputExists;
    RequestDocument document;
    InputFaults faults;
    // Summed over all inputs so that the note about slots 3-15 is printed once.
    int otherSlotsSet = 0;
    for (const QString& operand : line.operands) {
        const std::optional<RequestTable> table = ReadRequestOperand(operand);
        const QString path = InputName(operand);
        if (!table) {
            // No message here: only the exit status records that this operand failed.
            faults.unreadable = true;
            continue;
        }
        const MergeReport report = MergeRequest(document.request(), *table);
        otherSlotsSet += report.otherSlotsSet;
        for (const MergeReport::Dropped& dropped : report.dropped) {
            // A duplicate is reported but leaves the exit status unchanged.
            if (dropped.reason == Request::AddResult::Duplicate) {
                ReportLine(path, dropped.record,
                           AddResultText(dropped.reason) + QStringLiteral(", dropped"));
            } else {
                ReportLine(path, dropped.record, AddResultText(dropped.reason));
                faults.refused = true;
            }
        }
    }
    if (otherSlotsSet > 0) {
        Print(stderr, QStringLiteral("%1 record(s) had feature slots 3-15 set; they are merged "
                                     "without them.\n")
                          .arg(otherSlotsSet));
    }
    if (faults.status() != kExitOk) return faults.status();
    return Write(document, line.output);
}

}  // namespace tarnwick::requesttool
