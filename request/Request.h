#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/RequestTable.h"

namespace tarnwick {

// The request being prepared: up to 1000 serial numbers with the features asked for each, and
// whether it holds changes that are not written yet. Every way a serial number comes in (typed,
// read from a radio, imported, scripted) goes through add(), so one set of rules holds for all.
// Observers learn of every change through changed().
class Request : public QObject {
    Q_OBJECT
public:
    // Why add() refused a serial, in the order the rules are applied.
    enum class AddResult { Added, Empty, Duplicate, Full };

    // A serial for addAll(): its bytes (at most 16) and its feature slots.
    struct NewSerial {
        std::span<const std::uint8_t> serial;
        FeatureSlots features = kNoFeatures;
    };

    const RequestTable& table() const { return table_; }
    std::uint16_t count() const { return table_.count(); }
    bool full() const { return table_.full(); }
    // True while the request holds records changed since it was last written or opened.
    bool hasUnwrittenChanges() const { return unwritten_ && count() > 0; }

    // Appends a new record for serial (at most 16 bytes; longer serials are the caller's to
    // refuse) with the given feature slots.
    AddResult add(std::span<const std::uint8_t> serial, const FeatureSlots& features = kNoFeatures);
    // add() for each serial in order, one result each; the change is announced once at the end,
    // so that a list of a thousand serials redisplays once.
    std::vector<AddResult> addAll(std::span<const NewSerial> serials);
    // Record index (0 <= index < 1000) with each feature asked for where checked, unset otherwise.
    void setFeatures(int index, const std::array<bool, kFeatureCount>& checked);
    // Removes record row (0 <= row < count()).
    void remove(int row);
    void clear();
    // Replaces the request with the table of an accepted request file: nothing is unwritten then.
    void load(const RequestTable& table);
    // The request has just been written as it is.
    void markWritten() { unwritten_ = false; }

Q_SIGNALS:
    void changed();

private:
    // The rules of add() without announcing the change.
    AddResult append(std::span<const std::uint8_t> serial, const FeatureSlots& features);
    void modified();

    RequestTable table_;
    bool unwritten_ = false;
};

}  // namespace tarnwick
