#pragma once

#include <fcntl.h>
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
    virtual int fdatasync(int fd) { return ::fdatasync(fd); }
    // Used on the folder, after a rename.
    virtual int fsync(int fd) { return ::fsync(fd); }
    virtual int close(int fd) { return ::close(fd); }
};

}  // namespace tarnwick
