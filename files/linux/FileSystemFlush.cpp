/*
 * Chooses a SaveFlush from the file-system magic number that fstatfs reports. A failed fstatfs, or
 * any type not listed, falls back to the whole-file-system flush.
 */
#include "files/linux/FileSystemFlush.h"

#include <linux/magic.h>

namespace tarnwick {

SaveFlush SaveFlushFor(FileCalls& calls, int fd) {
    struct statfs info {};
    if (calls.fstatfs(fd, &info) != 0) {
        return SaveFlush::WholeFileSystem;
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return SaveFlush::Folder;
        default:
            return SaveFlush::WholeFileSystem;
    }
}

}  // namespace tarnwick
