#include "radio/RadioBatch.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "radio/LinkOpener.h"
#include "radio/RadioLog.h"
#include "radio/RadioRead.h"

namespace tarnwick {
namespace {

constexpr int kTickMs = 10;
// How often a running read asks whether its radio is still there: a tenth of a second.
constexpr int kPresenceTicks = 10;
constexpr std::int64_t kOpening = std::int64_t{RadioLink::kNoLink} - 1;

// How a read ended, for the radio log: the radio's bytes percent-encoded, as they need be no text.
QByteArray Told(const RadioOutcome& outcome) {
    const QByteArray model = QByteArray::fromStdString(outcome.model).toPercentEncoding();
    switch (outcome.end) {
        case RadioOutcome::End::SerialRead: {
            const std::span<const std::uint8_t> serial = outcome.serial->bytes();
            return "serial " +
                   QByteArray(reinterpret_cast<const char*>(serial.data()),
                              static_cast<qsizetype>(serial.size()))
                       .toPercentEncoding() +
                   " of a " + model;
        }
        case RadioOutcome::End::NotAccepted:
            return "model not accepted: " + model;
        case RadioOutcome::End::NoAnswer:
            return "no answer";
        case RadioOutcome::End::Disconnected:
            return "disconnected";
        case RadioOutcome::End::NotOpened:
            return "not opened";
        case RadioOutcome::End::Changed:
            return "the disk changed";
        case RadioOutcome::End::BeingRead:
            return "being read";
    }
    return {};
}

RadioOutcome::End EndOf(RadioRead::Result::End end) {
    switch (end) {
        case RadioRead::Result::End::SerialRead:
            return RadioOutcome::End::SerialRead;
        case RadioRead::Result::End::NotAccepted:
            return RadioOutcome::End::NotAccepted;
        case RadioRead::Result::End::GaveUp:
            break;
    }
    return RadioOutcome::End::NoAnswer;
}

// Lets go of owned on a thread of its own: letting go of a link joins its worker thread, which may
// be in the middle of a sector read on a disk that hangs, and the batch's thread is a window's.
template <typename T>
void LetGoElsewhere(std::unique_ptr<T> owned) {
    try {
        std::thread([owned = std::move(owned)]() mutable { owned.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: owned went with the thread that never started, here.
    }
}

}  // namespace

struct RadioBatch::Read {
    Read(std::string diskPath, std::unique_ptr<RadioLink> radioLink)
        : disk(std::move(diskPath)), link(std::move(radioLink)), read(*link), opener(*link) {}

    std::string disk;
    std::unique_ptr<RadioLink> link;
    RadioRead read;
    std::int32_t handle = RadioLink::kNoLink;
    int ticks = 0;
    // The opener's answer: kOpening until it comes.
    std::atomic<std::int64_t> opened = kOpening;
    // Last, so that an open under way has ended before anything it uses is gone.
    LinkOpener opener;
};

RadioBatch::RadioBatch(LinkFactory makeLink, Clock clock, std::shared_ptr<DiskClaims> claims,
                       QObject* parent)
    : QObject(parent),
      makeLink_(std::move(makeLink)),
      claims_(claims ? std::move(claims) : std::make_shared<DiskClaims>()),
      clock_(clock) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

RadioBatch::~RadioBatch() {
    for (std::unique_ptr<Read>& read : reads_) {
        claims_->release(read->disk);
        LetGoElsewhere(std::move(read));
    }
}

bool RadioBatch::read(const std::string& disk) {
    if (!claims_->claim(disk)) return false;
    auto& added = reads_.emplace_back(std::make_unique<Read>(disk, makeLink_(disk)));
    added->opener.open([read = added.get()](std::int32_t handle) { read->opened = handle; });
    if (clock_ == Clock::Own) timer_.start();
    return true;
}

bool RadioBatch::opening() const {
    return std::ranges::any_of(reads_, [](const auto& r) { return r->opened == kOpening; });
}

std::vector<RadioOutcome> RadioBatch::tick() {
    std::vector<RadioOutcome> outcomes;
    for (auto it = reads_.begin(); it != reads_.end();) {
        Read& r = **it;
        std::optional<RadioOutcome> outcome;
        if (r.handle == RadioLink::kNoLink) {
            const std::int64_t opened = r.opened;
            if (opened == RadioLink::kNoLink) {
                const DiskVerdict why = r.link->whyNotOpened();
                outcome = RadioOutcome{r.disk,
                                       why.reason == DiskVerdict::Reason::Changed
                                           ? RadioOutcome::End::Changed
                                           : RadioOutcome::End::NotOpened,
                                       {},
                                       {},
                                       why};
            } else if (opened != kOpening) {
                r.handle = static_cast<std::int32_t>(opened);
                r.read.begin(r.handle);
            }
        } else if (++r.ticks % kPresenceTicks == 0 && r.link->lost(r.handle)) {
            r.link->Close_MassStorage_Dev(r.handle);
            outcome = RadioOutcome{r.disk, RadioOutcome::End::Disconnected};
        } else if (std::optional<RadioRead::Result> result = r.read.tick()) {
            outcome = RadioOutcome{r.disk, EndOf(result->end), std::move(result->model),
                                   std::move(result->serial)};
        }
        if (!outcome) {
            ++it;
            continue;
        }
        claims_->release(r.disk);
        LetGoElsewhere(std::move(*it));
        it = reads_.erase(it);
        outcomes.push_back(*outcome);
    }
    if (reads_.empty()) timer_.stop();
    // Told once the reads are walked: a receiver may start new ones.
    for (const RadioOutcome& outcome : outcomes) {
        qCDebug(lcRadio, "%s: the read ended: %s", outcome.disk.c_str(), Told(outcome).constData());
        Q_EMIT ended(outcome);
    }
    if (reads_.empty() && !outcomes.empty()) Q_EMIT finished();
    return outcomes;
}

}  // namespace tarnwick
