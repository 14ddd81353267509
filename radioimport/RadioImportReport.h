#pragma once

#include <QString>
#include <vector>

#include "radio/protocol/RadioDiscovery.h"
#include "radioimport/RadioEnd.h"

namespace tarnwick {

// What reading every radio connected did.
struct RadioImportReport {
    std::vector<RadioEnd> radios;    // in the order they ended
    std::vector<DiskVerdict> disks;  // the look at each disk, which decided what to read

    // False when no disk was a radio: then nothing was read, and disks says why.
    bool radioFound() const;
    bool allAdded() const;
};

// The summary after reading every connected radio: how many were added, then each radio's line
// (LineOf).
QString RadioImportSummaryText(const RadioImportReport& report);

}  // namespace tarnwick
