#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "radio/DiskClaims.h"
#include "radio/RadioLink.h"
#include "radio/protocol/IdentityReply.h"
#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// How the read of one radio of a batch ended.
struct RadioOutcome {
    enum class End {
        SerialRead,    // serial holds the radio's serial number
        NotAccepted,   // a radio answered, but not one of the accepted models
        NoAnswer,      // no valid answer after 20 sends
        Disconnected,  // the radio went away during the read
        NotOpened,     // its link could not be opened: unusable says why
        Changed,       // its disk is no radio any more (another took its place): unusable says so
        BeingRead,     // another read has the disk: nothing was done
    };

    std::string disk;
    End end = End::NoAnswer;
    std::string model = {};  // SerialRead, NotAccepted: the model name the radio gave
    std::optional<RadioSerial> serial = {};
    DiskVerdict unusable = {};  // NotOpened, Changed: why the disk could not be used
};

// Reads many radios at once, each on a link of its own opened on a thread of its own, each read
// with the query sets, resends and give-up of a single read (RadioRead), so that a slow, silent or
// vanishing radio holds up none of the others. Knows nothing of requests: it hands back outcomes.
//
// Driven by tick() every 10 ms: with a timer of its own (the program), or by the caller (tests).
class RadioBatch : public QObject {
    Q_OBJECT
public:
    using LinkFactory = std::function<std::unique_ptr<RadioLink>(const std::string& disk)>;
    enum class Clock { Own, Caller };

    // claims: the disks being read, shared with every batch that may read the same disks; none:
    // this batch's own.
    explicit RadioBatch(LinkFactory makeLink, Clock clock = Clock::Own,
                        std::shared_ptr<DiskClaims> claims = {}, QObject* parent = nullptr);
    // Lets go of every radio, as of each whose read has ended, on a thread of its own: nothing
    // here waits for a disk, not even for an open under way.
    ~RadioBatch() override;

    // Starts reading the radio on disk; false, starting nothing, while one is read there already,
    // by this batch or another that shares its claims.
    bool read(const std::string& disk);
    bool idle() const { return reads_.empty(); }
    // True while the link of a read is being opened.
    bool opening() const;

    // One tick of every read: the outcomes of those that ended on it, also emitted as ended().
    std::vector<RadioOutcome> tick();

Q_SIGNALS:
    void ended(const tarnwick::RadioOutcome& outcome);
    // No read is left.
    void finished();

private:
    struct Read;

    LinkFactory makeLink_;
    std::shared_ptr<DiskClaims> claims_;
    std::vector<std::unique_ptr<Read>> reads_;
    QTimer timer_;
    Clock clock_;
};

}  // namespace tarnwick
