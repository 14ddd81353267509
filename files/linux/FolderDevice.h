#pragma once

#include <sys/types.h>

#include <string>

#include "files/linux/FileCalls.h"

namespace tarnwick {

// The device holding a folder, noted before a save so that a save that fails can tell a removed
// disk (a pulled USB stick, a memory card taken out) from a full or failing one: a pulled FAT
// stick answers ENOSPC or EIO, as a full or broken one would.
class FolderDevice {
public:
    // The device of folder now; an unknown one when folder cannot be looked at.
    FolderDevice(FileCalls& calls, std::string folder);

    // Whether the folder's disk has gone since: the folder is gone or on another device now (its
    // file system was unmounted), or its block device has left the system.
    bool removed(FileCalls& calls) const;

private:
    std::string folder_;
    bool known_ = false;
    dev_t device_ = 0;
};

}  // namespace tarnwick
