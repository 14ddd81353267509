// The commands that look at radios: radios lists the disks, read reads the radios on them.
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/FileName.h"
#include "radio/protocol/RadioDiscovery.h"
#include "radioimport/RadioImport.h"
#include "request/Request.h"
#include "requestfile/RequestDocument.h"
#include "requestfile/RequestFileIo.h"
#include "tools/tarnwick-request/Commands.h"
#include "tools/tarnwick-request/RequestInput.h"
#include "tools/tarnwick-request/StopSignals.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {
namespace {

std::string PathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A disk's path as every window shows it.
QString NameOf(const std::string& path) {
    return ShownName(QByteArray::fromStdString(path));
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

// The request file named by --add: the request it holds, written back after each serial added.
class RequestTarget {
public:
    explicit RequestTarget(QString path) : path_(std::move(path)) {}

    // Loads the file, or makes it empty when there is none, so that a file that cannot be
    // written is known before any radio is read. The exit status after saying why, or kExitOk.
    int open() {
        const RequestFileRead read = ReadRequestFile(path_);
        if (read.outcome == RequestFileStatus::Outcome::Accepted) {
            document_.open(read.table, path_);
            return kExitOk;
        }
        // No file there, or no folder for one (as Windows tells a folder that is missing): making
        // it says why it cannot be written.
        if (read.outcome == RequestFileStatus::Outcome::Failed &&
            (read.error == FileError::FileNotFound || read.error == FileError::BadPath)) {
            return written(document_.saveAs(path_)) ? kExitOk : kExitWriteFailed;
        }
        Print(stderr, QStringLiteral("%1: refused: %2; --add takes a request file, or the name of "
                                     "one to make\n")
                          .arg(path_, RefusalText(read, path_)));
        return kExitNotARequest;
    }

    // Where the radios read add their serials.
    Request& request() { return document_.request(); }

    // Writes what the last write could not; false when the file does not hold every serial added.
    bool finish() { return !document_.hasUnsavedChanges() || write(); }

    bool write() { return written(document_.save()); }

private:
    bool written(FileError error) {
        if (error == FileError::None) return true;
        Print(stderr, FileErrorText(error, path_) + QLatin1Char('\n'));
        return false;
    }

    QString path_;
    RequestDocument document_;
};

// What became of the radios of one run of read.
struct ReadTally {
    int found = 0;
    int read = 0;

    int status() const { return read > 0 ? kExitOk : found > 0 ? kExitNoneRead : kExitNoRadio; }
};

void Report(const RadioEnd& end, ReadTally& tally, RequestTarget* target) {
    ++tally.found;
    // Each radio that gives no serial, or whose serial the request refuses, in the window's words.
    if (!end.serial) {
        Print(stderr, LineOf(end) + QLatin1Char('\n'));
        return;
    }
    ++tally.read;
    if (target) {
        // Into the file first: a reader who sees the line finds the serial there.
        if (end.added()) {
            target->write();
        } else {
            Print(stderr, LineOf(end) + QLatin1Char('\n'));
        }
    }
    const RadioEndText shown = TextOf(end);
    Print(stdout, shown.model + QLatin1Char('\t') + shown.serial + QLatin1Char('\n'));
    // Each radio as it answers, for a reader at the other end of a pipe.
    std::fflush(stdout);
}

}  // namespace

int RunRadios(const CommandLine& line) {
    bool radio = false;
    for (const DiskVerdict& verdict : LookAtDisks(DevicesOf(line), PlacesOf(line))) {
        radio = radio || verdict.reason == DiskVerdict::Reason::Radio;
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
    QEventLoop loop;
    const StopSignals stop([&loop] { loop.quit(); });
    ReadTally tally;
    RadioImport radios(target ? &target->request() : nullptr,
                       RadioSources{DevicesOf(line), PlacesOf(line)});
    radios.setFeatures(line.features);
    QObject::connect(&radios, &RadioImport::radioEnded,
                     [&](const RadioEnd& end) { Report(end, tally, target.get()); });
    // Watching, no radio at the start is no news: each radio is told as it comes.
    if (!line.watch) {
        QObject::connect(&radios, &RadioImport::finished, [&](const RadioImportReport& report) {
            if (!report.radioFound()) Print(stderr, NameOf(DescribeNoRadio(report.disks)) + '\n');
            loop.quit();
        });
    }
    // Started before the first look, so that no disk plugged in between goes unseen.
    if (line.watch) radios.watch();
    radios.readAll();
    loop.exec();
    if (target && !target->finish()) return kExitWriteFailed;
    return tally.status();
}

}  // namespace tarnwick::requesttool
