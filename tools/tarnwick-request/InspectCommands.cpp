// The commands that read request files: show, export and check.
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <vector>

#include "files/SaveTemporary.h"
#include "request/FeatureNames.h"
#include "request/FeatureSelection.h"
#include "seriallist/ListExport.h"
#include "seriallist/ListFile.h"
#include "seriallist/ListFormat.h"
#include "text/EscapedBytes.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/RequestInput.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {
namespace {

constexpr std::size_t kColumns = 2 + kFeatureCount;
using Row = std::array<QString, kColumns>;

Row Titles() {
    Row titles{QStringLiteral("No."), QStringLiteral("Serial number")};
    for (std::size_t n = 0; n < kFeatureCount; ++n)
        titles[2 + n] = QString::fromUtf16(kFeatureNames[n].label);
    return titles;
}
constexpr QStringView kColumnGap = u"  ";

// The serial as the list holds it, with its leading and trailing spaces written as \x20: a table
// hides them, and they make two serials differ that look the same.
QString Printable(const SerialRecord& plain) {
    const QString text = ListTextOf(plain).text;
    const auto outer = [](const QString& t, qsizetype i) { return t[i] == QLatin1Char(' '); };
    qsizetype leading = 0;
    while (leading < text.size() && outer(text, leading)) ++leading;
    qsizetype trailing = 0;
    while (trailing < text.size() - leading && outer(text, text.size() - 1 - trailing)) ++trailing;
    const QString space = EscapedByte(' ');
    return space.repeated(leading) + text.sliced(leading, text.size() - leading - trailing) +
           space.repeated(trailing);
}

Row RowOf(int number, const SerialRecord& stored) {
    const SerialRecord plain = DescrambleRecord(stored);
    Row row{QString::number(number), Printable(plain)};
    for (std::size_t n = 0; n < kFeatureCount; ++n) row[2 + n] = FeatureValueText(plain[n], n);
    return row;
}

// The rows as a table: the number right-aligned, the other columns left-aligned.
QString Table(const std::vector<Row>& rows) {
    std::array<qsizetype, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    QString text;
    for (const Row& row : rows) {
        QString line = row[0].rightJustified(widths[0]);
        for (std::size_t c = 1; c < kColumns; ++c) {
            line += kColumnGap;
            // The last column is not padded: no spaces at the end of a line.
            line += c + 1 < kColumns ? row[c].leftJustified(widths[c]) : row[c];
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

}  // namespace

int RunShow(const CommandLine& line) {
    const std::optional<RequestTable> table = ReadRequestOperand(line.operands.front());
    if (!table) return kExitFileRefused;
    std::vector<Row> rows{Titles()};
    int number = 0;
    for (const SerialRecord& stored : table->records()) rows.push_back(RowOf(++number, stored));
    Print(stdout, Table(rows));
    return kExitOk;
}

int RunExport(const CommandLine& line) {
    if (!line.output.isEmpty() && !MayWrite(line)) return kExitOutputExists;
    const std::optional<RequestTable> table = ReadRequestOperand(line.operands.front());
    if (!table) return kExitFileRefused;
    const ListExport exported = ExportList(table->records());
    if (const QString notes = ExportNotesText(exported); !notes.isEmpty()) {
        Print(stderr, notes + QLatin1Char('\n'));
    }
    if (line.output.isEmpty() || IsStandardStream(line.output)) {
        PrintUtf8(stdout, exported.text);
        return kExitOk;
    }
    if (const FileError error = WriteListFile(line.output, exported.text);
        error != FileError::None) {
        Print(stderr, FileErrorText(error, line.output) + QLatin1Char('\n'));
        return kExitWriteFailed;
    }
    return kExitOk;
}

namespace {

// "ok, N records" or "refused: REASON" for the file named name, holding count records when ok.
QString Verdict(const RequestFileStatus& status, int count, const QString& name) {
    return status.outcome == RequestFileStatus::Outcome::Accepted
               ? QStringLiteral("ok, %1 records").arg(count)
               : QStringLiteral("refused: %1").arg(RefusalText(status, name));
}

// The verdict on the file at path; whether it was ok.
bool CheckLine(const QString& path, QString& verdict) {
    const RequestFileCheck check = CheckRequestFile(path);
    verdict = Verdict(check, check.count, path);
    return check.outcome == RequestFileStatus::Outcome::Accepted;
}

// "stdin: " and the verdict on the request file on standard input, which is read whole; whether
// it was ok.
bool CheckInput() {
    const RequestFileRead read = ReadRequestInput();
    const QString name = InputName(QStringLiteral("-"));
    Print(stdout, QStringLiteral("%1: %2\n").arg(name, Verdict(read, read.table.count(), name)));
    return read.outcome == RequestFileStatus::Outcome::Accepted;
}

// The request files of a folder: its files named *.sac in any letter case, by name, each shown with
// the system's separators as the saves left over beside them are.
QStringList RequestFilesIn(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.sac")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        paths << QDir::toNativeSeparators(folder.endsWith(QLatin1Char('/')) ? folder + name
                                                                            : folder + u'/' + name);
    }
    return paths;
}

}  // namespace

int RunCheck(const CommandLine& line) {
    int status = kExitOk;
    for (const QString& operand : line.operands) {
        if (IsStandardStream(operand)) {
            if (!CheckInput()) status = kExitRefused;
            continue;
        }
        const bool folder = QFileInfo(operand).isDir();
        for (const QString& path : folder ? RequestFilesIn(operand) : QStringList{operand}) {
            QString verdict;
            if (!CheckLine(path, verdict)) {
                status = kExitRefused;
            }
            Print(stdout, QStringLiteral("%1: %2\n").arg(path, verdict));
        }
        // Named, never opened or renamed: which copy is the right one is the user's to decide.
        for (const QString& path : folder ? LeftOverSavesIn(operand) : LeftOverSavesOf(operand)) {
            QString verdict;
            CheckLine(path, verdict);
            Print(stdout, QStringLiteral("%1: left over by a save that did not finish: %2\n")
                              .arg(path, verdict));
        }
    }
    return status;
}

}  // namespace tarnwick::requesttool
