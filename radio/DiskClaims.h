#pragma once

#include <set>
#include <string>

namespace tarnwick {

// The disks being read, shared by the reads of one program (the window's Read, its read of all
// radios and its watch), so that a disk is read by one of them at a time: a second open of a
// disk held exclusively by the first would fail as if the disk were out of reach. Used on one
// thread.
class DiskClaims {
public:
    // False, claiming nothing, while disk is claimed already.
    bool claim(const std::string& disk) { return disks_.insert(disk).second; }
    void release(const std::string& disk) { disks_.erase(disk); }

private:
    std::set<std::string> disks_;
};

}  // namespace tarnwick
