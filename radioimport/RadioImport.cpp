#include "radioimport/RadioImport.h"

#include <algorithm>
#include <utility>

#include "radio/DiskWatch.h"
#include "radio/MassStorageLink.h"
#include "radio/RadioLog.h"
#include "request/Request.h"

namespace tarnwick {

RadioImport::RadioImport(Request* request, RadioSources sources, QObject* parent)
    : QObject(parent),
      request_(request),
      sources_(std::move(sources)),
      looks_(*this, sources_.places) {
    if (!sources_.makeLink) {
        sources_.makeLink = [](const std::string& disk) {
            return std::make_unique<MassStorageLink>(disk);
        };
    }
}

RadioImport::~RadioImport() = default;

void RadioImport::setFeatures(const std::array<bool, kFeatureCount>& checked) {
    features_ = FeaturesAskedFor(checked);
}

bool RadioImport::readAll() {
    return look(false);
}

bool RadioImport::readFirst() {
    return look(true);
}

bool RadioImport::look(bool firstRadioOnly) {
    if (report_) return false;
    report_.emplace();
    lookingAtAll_ = true;
    looks_.look(sources_.devices, [this, firstRadioOnly](std::vector<DiskVerdict> verdicts) {
        onLookedAtAll(std::move(verdicts), firstRadioOnly);
    });
    return true;
}

bool RadioImport::opening() const {
    return lookingAtAll_ || (batch_ && batch_->opening());
}

void RadioImport::tick() {
    if (batch_) batch_->tick();
}

void RadioImport::onLookedAtAll(std::vector<DiskVerdict> verdicts, bool firstRadioOnly) {
    lookingAtAll_ = false;
    report_->disks = std::move(verdicts);
    if (!report_->radioFound()) {
        // Nothing is read: the disks looked at say why, those that cannot be used among them.
        // Seen only where asked for (QT_LOGGING_RULES="tarnwick.radio.debug=true").
        qCDebug(lcRadio, "no radio was found:\n%s", DescribeNoRadio(report_->disks).c_str());
    } else if (firstRadioOnly) {
        take(*std::ranges::find(report_->disks, DiskVerdict::Reason::Radio, &DiskVerdict::reason));
    } else {
        for (const DiskVerdict& verdict : report_->disks) take(verdict);
    }
    finishWhenDone();
}

void RadioImport::watch() {
    if (!watch_) {
        watch_ = std::make_unique<DiskWatch>(sources_.places);
        connect(watch_.get(), &DiskWatch::appeared, this, &RadioImport::onDiskAppeared);
    }
    watch_->start();
}

void RadioImport::stopWatching() {
    if (watch_) watch_->stop();
}

void RadioImport::onDiskAppeared(const std::string& disk) {
    const std::vector<std::string>& named = sources_.devices;
    if (!named.empty() && std::ranges::find(named, disk) == named.end()) return;
    looks_.look({disk}, [this](std::vector<DiskVerdict> verdicts) {
        for (const DiskVerdict& verdict : verdicts) take(verdict);
    });
}

void RadioImport::take(const DiskVerdict& verdict) {
    switch (verdict.reason) {
        case DiskVerdict::Reason::Radio:
            if (batch().read(verdict.path)) {
                // The features asked for when its read starts are those it is added with.
                askedFor_[verdict.path] = features_;
            } else {
                // Another read has the disk: its end will say what became of the radio.
                tell({verdict.path, {}, {}, RadioOutcome::End::BeingRead});
            }
            return;
        case DiskVerdict::Reason::PermissionDenied:
        case DiskVerdict::Reason::Busy:
        case DiskVerdict::Reason::Mounted:
            // A radio, it may well be; unusable as it is.
            tell({verdict.path, {}, {}, RadioOutcome::End::NotOpened, verdict});
            return;
        case DiskVerdict::Reason::SectorSize:
        case DiskVerdict::Reason::NoDescriptor:
        case DiskVerdict::Reason::CannotOpen:
        case DiskVerdict::Reason::Changed:  // a link's verdict, never a look's
            return;                         // a USB stick, or a disk that is no radio
    }
}

RadioBatch& RadioImport::batch() {
    if (!batch_) {
        batch_ = std::make_unique<RadioBatch>(sources_.makeLink, sources_.clock, sources_.claims);
        connect(batch_.get(), &RadioBatch::ended, this, &RadioImport::onReadEnded);
        connect(batch_.get(), &RadioBatch::finished, this, &RadioImport::finishWhenDone);
    }
    return *batch_;
}

void RadioImport::onReadEnded(const RadioOutcome& outcome) {
    RadioEnd end{outcome.disk, outcome.model, outcome.serial, outcome.end, outcome.unusable};
    const auto asked = askedFor_.extract(outcome.disk);
    // The radio's bytes are taken as they come, by the rules of every way into the request.
    if (outcome.serial && request_)
        end.result = request_->add(outcome.serial->bytes(), asked ? asked.mapped() : kNoFeatures);
    tell(end);
}

void RadioImport::tell(const RadioEnd& end) {
    // A radio the watch read meanwhile is no part of readAll()'s report.
    if (report_ &&
        std::ranges::find(report_->disks, end.disk, &DiskVerdict::path) != report_->disks.end()) {
        report_->radios.push_back(end);
    }
    Q_EMIT radioEnded(end);
}

void RadioImport::finishWhenDone() {
    if (!report_ || lookingAtAll_ || (batch_ && !batch_->idle())) return;
    // Emptied first: a receiver may start another.
    const RadioImportReport report = std::move(*report_);
    report_.reset();
    Q_EMIT finished(report);
}

}  // namespace tarnwick
