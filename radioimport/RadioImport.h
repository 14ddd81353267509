#pragma once

#include <QObject>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "radioimport/DiskLooks.h"
#include "radioimport/RadioImportReport.h"
#include "radioimport/RadioSources.h"
#include "request/FeatureSelection.h"

namespace tarnwick {

class DiskWatch;
class Request;

// Radios coming into a request, as a list's rows come in by ImportList: it decides once which
// disks to read (a radio) and which to report without a read (permission denied, busy; any other
// disk is plainly no radio), reads the radios all at once (RadioBatch), hands each serial to
// Request::add, and tells what became of each radio (radioEnded) and of all those read at once
// (finished). The look at a disk and the end of a link happen away from its thread, which is a
// window's: a disk that hangs holds up nothing. Its batch and its disk watch are made on first
// use.
class RadioImport : public QObject {
    Q_OBJECT
public:
    // request: where each serial read goes; none: the radios are only read.
    explicit RadioImport(Request* request, RadioSources sources = {}, QObject* parent = nullptr);
    ~RadioImport() override;

    // The features each radio whose read starts from now on is asked for with, as a tick of the
    // dialog's feature boxes asks for them; a radio already in the request is left as it is. None
    // at first.
    void setFeatures(const std::array<bool, kFeatureCount>& checked);

    // Looks at every disk a radio may be, then reads the radios among them at once; finished()
    // tells what became of them. False, starting nothing, while an earlier one is under way.
    bool readAll();
    // The same for the first radio among the disks alone, as the window's Read reads one radio.
    bool readFirst();
    // True from readAll() or readFirst() until its finished().
    bool reading() const { return report_.has_value(); }
    // True while the disks are looked at, or the link of a radio to read is being opened.
    bool opening() const;
    // One tick of the reads, where the caller keeps the clock (RadioSources::clock).
    void tick();
    // From now on reads each radio once as it is connected (of the devices named, when some are),
    // until stopWatching(). The disks there now count as known.
    void watch();
    void stopWatching();

Q_SIGNALS:
    // A radio's read has ended, whether readAll() or the watch started it.
    void radioEnded(const tarnwick::RadioEnd& end);
    // Every radio of readAll() has ended, or no disk was a radio.
    void finished(const tarnwick::RadioImportReport& report);

private:
    RadioBatch& batch();
    bool look(bool firstRadioOnly);
    void onLookedAtAll(std::vector<DiskVerdict> verdicts, bool firstRadioOnly);
    void onDiskAppeared(const std::string& disk);
    void take(const DiskVerdict& verdict);
    void onReadEnded(const RadioOutcome& outcome);
    void tell(const RadioEnd& end);
    void finishWhenDone();

    Request* request_;
    RadioSources sources_;
    FeatureSlots features_ = kNoFeatures;
    // The features of each read under way, by its disk.
    std::map<std::string, FeatureSlots> askedFor_;
    std::unique_ptr<RadioBatch> batch_;
    std::unique_ptr<DiskWatch> watch_;
    // readAll()'s report, from its start until every radio it reads has ended.
    std::optional<RadioImportReport> report_;
    bool lookingAtAll_ = false;
    // Last, so that no look hands back its verdicts once the rest is gone.
    DiskLooks looks_;
};

}  // namespace tarnwick
