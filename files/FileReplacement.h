#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "files/FileError.h"

namespace tarnwick {

// The system calls a save makes, as this platform has them (files/linux/FileCalls.h,
// files/windows/FileCalls.h): tests make each of them fail.
class FileCalls;

// Saves bytes as the file at path, whole or not at all: into a new file beside it (with the
// permissions of the file it replaces, or 0666 less the umask), flushed to the device, then renamed
// over path, and the rename flushed too (files/linux/FileSystemFlush.h), so that success is said
// only once the new file is on the device, and survives a power cut or a pulled stick. Any failure
// before the rename leaves the earlier file as it was and no new file behind; a failed flush after
// it is reported although the new file is in place.
//
// The new file is named as files/SaveTemporary.h says and locked while it is written. One that a
// killed save or a pulled disk left behind is removed by the next save of the same file once it is
// a few minutes old, no save holds it, and it is not the only whole copy; nothing else in the
// folder is touched.
//
// A failure after which the folder's disk is gone is DiskRemoved, whatever the call said (a pulled
// FAT stick answers "no space").
//
// Replaces only an ordinary file the user may write; a symlink to one stays, and the file it leads
// to is replaced. Refuses a folder, a device, a pipe or a socket, and a symlink that leads nowhere,
// touching nothing.
//
// Where no file may be created in the folder but the file itself is writable, writes over the
// file's bytes in place, which is not atomic: first it makes sure that all of bytes fit (the
// file-size limit, room on the device), so that a save refused for either leaves the file as it
// was; a failure after the first byte leaves it damaged.
//
// Returns None on success, else the cause.
FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, FileCalls& calls);
// The same through the real system calls.
FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
