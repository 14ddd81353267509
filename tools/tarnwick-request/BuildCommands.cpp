// The commands that write a request file: create and merge.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/Request.h"
#include "requestfile/FileDescriptor.h"
#include "requestfile/ListImport.h"
#include "requestfile/RequestFileIo.h"
#include "requestfile/SerialListFile.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/RequestInput.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick {
namespace {

// A list named on the command line. A named pipe is waited on, as command-line tools read one:
// its writer may come a moment later.
SerialListRead ReadListOperand(const QString& operand) {
    if (operand == u"-") return ReadSerialListFrom(STDIN_FILENO);
    const FileDescriptor fd(
        ::open(QFile::encodeName(operand).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return {FileFailure(errno), {}};
    return ReadSerialListFrom(fd.get());
}

int Write(const Request& request, const QString& path) {
    if (const FileError error = WriteRequestFile(path, BuildRequestFile(request.table()));
        error != FileError::None) {
        Print(stderr, FileErrorText(error, path) + QLatin1Char('\n'));
        return kExitWriteFailed;
    }
    Print(stdout,
          QStringLiteral("%1: %2 records written\n").arg(path, QString::number(request.count())));
    return kExitOk;
}

void ReportLine(const QString& input, int line, const QString& text) {
    Print(stderr, QStringLiteral("%1:%2: %3\n").arg(input, QString::number(line), text));
}

// What went wrong with the inputs: one that cannot be used outranks a refused line.
struct InputFaults {
    bool unreadable = false;
    bool refused = false;

    int status() const { return unreadable ? kExitFileRefused : refused ? kExitRefused : kExitOk; }
};

}  // namespace

int RunCreate(const CommandLine& line) {
    if (!MayWrite(line)) return kExitOutputExists;
    Request request;
    InputFaults faults;
    for (const QString& operand : line.operands) {
        const QString name = InputName(operand);
        const SerialListRead read = ReadListOperand(operand);
        if (read.error != FileError::None) {
            Print(stderr, FileErrorText(read.error, name) + QLatin1Char('\n'));
            faults.unreadable = true;
            continue;
        }
        const ImportReport report = ImportSerialList(request, read.bytes);
        if (report.tooLarge) {
            Print(stderr, QStringLiteral("%1: %2\n").arg(name, ImportSummaryText(report)));
            faults.unreadable = true;
        }
        for (const RefusedLine& refused : report.refused) {
            ReportLine(name, refused.line, ListRefusalText(refused.reason));
        }
        faults.refused = faults.refused || !report.refused.empty();
    }
    if (faults.status() != kExitOk) return faults.status();
    return Write(request, line.output);
}

int RunMerge(const CommandLine& line) {
    if (!MayWrite(line)) return kExitOutputExists;
    Request request;
    InputFaults faults;
    int otherSlotsSet = 0;
    for (const QString& path : line.operands) {
        const std::optional<RequestTable> table = ReadRequestOperand(path);
        if (!table) {
            faults.unreadable = true;
            continue;
        }
        // The plain records hold the serial bytes the new serials point into: the whole field, so
        // that a serial with a zero byte inside stays what it was.
        std::vector<SerialRecord> plain;
        plain.reserve(table->count());
        for (const SerialRecord& stored : table->records())
            plain.push_back(DescrambleRecord(stored));
        std::vector<Request::NewSerial> serials;
        serials.reserve(plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            serials.push_back({SerialField(plain[i]), FeatureSlotsOf(table->records()[i])});
            otherSlotsSet += OtherFeatureSlotsUnset(plain[i]) ? 0 : 1;
        }
        const std::vector<Request::AddResult> results = request.addAll(serials);
        for (std::size_t i = 0; i < results.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            if (results[i] == Request::AddResult::Duplicate) {
                ReportLine(path, number, QStringLiteral("duplicate serial number, dropped"));
            } else if (results[i] != Request::AddResult::Added) {
                ReportLine(path, number, ListRefusalText(ListRefusalOf(results[i])));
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
    return Write(request, line.output);
}

}  // namespace tarnwick
