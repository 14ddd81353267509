#pragma once

#include <memory>
#include <string>
#include <vector>

#include "radio/RadioBatch.h"
#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick {

// Where radios come from: the disks to read, where disks are looked for, and how a link to the
// radio on a disk is made.
struct RadioSources {
    // The disks to read (named in the settings or on the command line); empty: every USB disk
    // under places, those connected now and those connected later.
    std::vector<std::string> devices = {};
    DiskPlaces places = {};
    // A link to the radio on a disk; empty: the mass-storage link.
    RadioBatch::LinkFactory makeLink = {};
    // Who ticks the reads: their own timer, or the caller (a test, through RadioImport::tick).
    RadioBatch::Clock clock = RadioBatch::Clock::Own;
    // The disks being read, shared by every copy of these sources, so that the reads made from
    // them read one disk at a time.
    std::shared_ptr<DiskClaims> claims = std::make_shared<DiskClaims>();
};

}  // namespace tarnwick
