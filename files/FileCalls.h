#pragma once

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace tarnwick {

// The system calls through which a save reaches the disk, and so the ones a full disk or a failing
// stick makes fail. The defaults are the real calls; tests override them to fail on demand.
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
    virtual int ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
    virtual int fdatasync(int fd) { return ::fdatasync(fd); }
    // Used on the folder, after a rename.
    virtual int fsync(int fd) { return ::fsync(fd); }
    virtual int close(int fd) { return ::close(fd); }
};

}  // namespace tarnwick
