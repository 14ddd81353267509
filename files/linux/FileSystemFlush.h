#pragma once

#include "files/linux/FileCalls.h"

namespace tarnwick {

// How a save makes a renamed file reach the device.
enum class SaveFlush {
    // The file system's journal orders the rename after the file's data, and flushing the folder
    // writes the rename: ext4, XFS, btrfs (and tmpfs, which has no device).
    Folder,
    // Flushing the folder does not carry the rename, the file's entry or the freed and taken
    // clusters: FAT keeps a renamed file's entry with the file, not the folder, and its allocation
    // table apart from both; exFAT, NTFS, FUSE and network file systems make no promise either. The
    // file, then the whole file system, is flushed.
    WholeFileSystem,
};

// The flush the file system holding fd needs; the whole one when it cannot be told.
SaveFlush SaveFlushFor(FileCalls& calls, int fd);

}  // namespace tarnwick
