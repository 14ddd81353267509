// The commands that look at radios: radios lists the disks, read reads the radios on them.
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "radio/DiskWatch.h"
#include "radio/MassStorageLink.h"
#include "radio/RadioBatch.h"
#include "radio/protocol/RadioDiscovery.h"
#include "request/Request.h"
#include "requestfile/RequestFileIo.h"
#include "seriallist/ListImport.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/RequestInput.h"
#include "tools/tarnwick-request/StopSignals.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {
namespace {

std::string PathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString NameOf(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

DiskPlaces PlacesOf(const CommandLine& line) {
    DiskPlaces places;
    if (!line.sysfs.isEmpty()) places.sysfsBlock = PathOf(line.sysfs);
    if (!line.dev.isEmpty()) places.devFolder = PathOf(line.dev);
    return places;
}

std::vector<std::string> DevicesOf(const CommandLine& line) {
    std::vector<std::string> devices;
    for (const QString& device : line.devices) devices.push_back(PathOf(device));
    return devices;
}

void PrintDisk(std::FILE* stream, const std::string& disk, const QString& text) {
    Print(stream, QStringLiteral("%1: %2\n").arg(NameOf(disk), text));
}

// Bytes a radio gave, as they came where they are printable ASCII, else as \xNN: a radio's bytes
// need be no text at all, and a tab or line break in them would break the line.
QByteArray Shown(std::span<const std::uint8_t> bytes) {
    QByteArray shown;
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            shown += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        }
    }
    return shown;
}

QByteArray Shown(const std::string& text) {
    return Shown(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool IsRadio(const DiskVerdict& verdict) {
    return verdict.reason == DiskVerdict::Reason::Radio;
}

// A disk that may well be a radio but cannot be used is worth telling; a disk that is plainly
// none (a stick without the descriptor) is not.
bool WorthTelling(const DiskVerdict& verdict) {
    return verdict.reason != DiskVerdict::Reason::NoDescriptor;
}

// The request file named by --add: the request it holds, written back after each serial added.
class RequestTarget {
public:
    explicit RequestTarget(QString path) : path_(std::move(path)) {}

    // Loads the file, or makes it empty when there is none, so that a file that cannot be
    // written is known before any radio is read. The exit status after saying why, or kExitOk.
    int open() {
        const RequestFileRead read = ReadRequestFile(path_);
        if (read.outcome == RequestFileStatus::Outcome::Accepted) {
            request_.load(read.table);
            return kExitOk;
        }
        if (read.outcome == RequestFileStatus::Outcome::Failed &&
            read.error == FileError::FileNotFound) {
            return write() ? kExitOk : kExitWriteFailed;
        }
        Print(stderr, QStringLiteral("%1: refused: %2; --add takes a request file, or the name of "
                                     "one to make\n")
                          .arg(path_, RefusalText(read, path_)));
        return kExitNotARequest;
    }

    // Adds the serial a radio on disk gave and writes the file; the refusal on stderr.
    void add(const std::string& disk, const RadioSerial& serial) {
        const Request::AddResult result = request_.add(serial.bytes());
        if (result != Request::AddResult::Added) {
            PrintDisk(stderr, disk, RowRefusalText(RowRefusalOf(result)));
            return;
        }
        write();
    }

    // Writes what the last write could not; false when the file does not hold every serial added.
    bool finish() { return !request_.hasUnwrittenChanges() || write(); }

private:
    bool write() {
        if (const FileError error = WriteRequestFile(path_, BuildRequestFile(request_.table()));
            error != FileError::None) {
            Print(stderr, FileErrorText(error, path_) + QLatin1Char('\n'));
            return false;
        }
        request_.markWritten();
        return true;
    }

    QString path_;
    Request request_;
};

// What became of the radios of one run of read.
struct ReadTally {
    int found = 0;
    int read = 0;

    int status() const { return read > 0 ? kExitOk : found > 0 ? kExitNoneRead : kExitNoRadio; }
};

void Report(const RadioOutcome& outcome, ReadTally& tally, RequestTarget* target) {
    switch (outcome.end) {
        case RadioOutcome::End::SerialRead:
            ++tally.read;
            // Into the file first: a reader who sees the line finds the serial there.
            if (target) target->add(outcome.disk, *outcome.serial);
            PrintBytes(stdout, Shown(outcome.model) + '\t' + Shown(outcome.serial->bytes()) + '\n');
            // Each radio as it answers, for a reader at the other end of a pipe.
            std::fflush(stdout);
            return;
        case RadioOutcome::End::NotAccepted:
            PrintDisk(
                stderr, outcome.disk,
                QStringLiteral("model not accepted: ") + QString::fromLatin1(Shown(outcome.model)));
            return;
        case RadioOutcome::End::NoAnswer:
            PrintDisk(stderr, outcome.disk, QStringLiteral("did not answer"));
            return;
        case RadioOutcome::End::Disconnected:
            PrintDisk(stderr, outcome.disk, QStringLiteral("disconnected"));
            return;
        case RadioOutcome::End::NotOpened: {
            // The link's reason starts with the disk's path already.
            const std::string prefix = outcome.disk + ": ";
            const std::string why =
                outcome.why.starts_with(prefix) ? outcome.why.substr(prefix.size()) : outcome.why;
            PrintDisk(stderr, outcome.disk,
                      QStringLiteral("no access") +
                          (why.empty() ? QString() : QStringLiteral(": ") + NameOf(why)));
            return;
        }
    }
}

}  // namespace

int RunRadios(const CommandLine& line) {
    bool radio = false;
    for (const DiskVerdict& verdict : LookAtDisks(DevicesOf(line), PlacesOf(line))) {
        radio = radio || IsRadio(verdict);
        Print(stdout, NameOf(verdict.path) + QLatin1Char('\t') +
                          QString::fromStdString(VerdictText(verdict)) + QLatin1Char('\n'));
    }
    return radio ? kExitOk : kExitNoRadio;
}

int RunRead(const CommandLine& line) {
    // The read's own note that a radio never answered says what "DISK: did not answer" says.
    // QT_LOGGING_RULES still outranks this.
    QLoggingCategory::setFilterRules(QStringLiteral("tarnwick.radio.info=false"));
    std::unique_ptr<RequestTarget> target;
    if (!line.add.isEmpty()) {
        target = std::make_unique<RequestTarget>(line.add);
        if (const int status = target->open(); status != kExitOk) return status;
    }
    const DiskPlaces places = PlacesOf(line);
    const std::vector<std::string> devices = DevicesOf(line);
    QEventLoop loop;
    const StopSignals stop([&loop] { loop.quit(); });
    ReadTally tally;
    RadioBatch batch([places](const std::string& disk) {
        return std::make_unique<MassStorageLink>(disk, places);
    });
    QObject::connect(&batch, &RadioBatch::ended,
                     [&](const RadioOutcome& outcome) { Report(outcome, tally, target.get()); });
    const auto readDisk = [&](const DiskVerdict& verdict) {
        if (IsRadio(verdict)) {
            ++tally.found;
            batch.read(verdict.path);
        } else if (WorthTelling(verdict)) {
            PrintDisk(stderr, verdict.path, QString::fromStdString(VerdictText(verdict)));
        }
    };

    // Started before the first look, so that no disk plugged in between goes unseen.
    DiskWatch watch(places);
    if (line.watch) {
        QObject::connect(&watch, &DiskWatch::appeared, [&](const QString& disk) {
            const std::string path = disk.toStdString();
            if (devices.empty() || std::ranges::find(devices, path) != devices.end())
                readDisk(LookAtDisk(path, places.mountTable));
        });
        watch.start();
    }
    const std::vector<DiskVerdict> verdicts = LookAtDisks(devices, places);
    if (!line.watch && std::ranges::none_of(verdicts, IsRadio)) {
        Print(stderr, QString::fromStdString(DescribeNoRadio(verdicts)) + QLatin1Char('\n'));
        return kExitNoRadio;
    }
    for (const DiskVerdict& verdict : verdicts) readDisk(verdict);
    if (!line.watch) QObject::connect(&batch, &RadioBatch::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (target && !target->finish()) return kExitWriteFailed;
    return tally.status();
}

}  // namespace tarnwick::requesttool
