#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace tarnwick {

// The system calls through which a save reaches the disk, and so the ones a full disk, a failing
// stick or a pulled one makes fail. The defaults are the real calls; tests override them to fail
// on demand, so that every step of a save can be made to fail.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
    virtual ssize_t write(int fd, const void* data, std::size_t size) {
        return ::write(fd, data, size);
    }
    // Reserves room for a file's bytes before the first of them is written.
    virtual int fallocate(int fd, int mode, off_t offset, off_t length) {
        return ::fallocate(fd, mode, offset, length);
    }
    // Free room, where a file system cannot reserve it.
    virtual int fstatvfs(int fd, struct statvfs* info) { return ::fstatvfs(fd, info); }
    // Which file system holds a file: it decides how a save is flushed to the device.
    virtual int fstatfs(int fd, struct statfs* info) { return ::fstatfs(fd, info); }
    virtual int ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
    virtual int fdatasync(int fd) { return ::fdatasync(fd); }
    // On a folder after a rename, or on a file whose entry must reach the device.
    virtual int fsync(int fd) { return ::fsync(fd); }
    // Writes everything the file system holding fd has not yet written to its device.
    virtual int syncfs(int fd) { return ::syncfs(fd); }
    virtual int close(int fd) { return ::close(fd); }
    virtual int rename(const char* from, const char* to) { return ::rename(from, to); }
    virtual int unlink(const char* path) { return ::unlink(path); }
    virtual int flock(int fd, int operation) { return ::flock(fd, operation); }
    virtual int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
    // Where a folder's device is, and whether it is still there.
    virtual int stat(const char* path, struct stat* info) { return ::stat(path, info); }
};

}  // namespace tarnwick
