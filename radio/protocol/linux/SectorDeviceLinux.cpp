#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "radio/protocol/SectorDevice.h"

namespace tarnwick {
namespace {

constexpr std::size_t kDirectIoAlignment = 4096;

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

int OpenDescriptor(const std::string& path, SectorDevice::Access access) {
    // O_NONBLOCK keeps a fifo from blocking the open; it means nothing to disks and files. O_EXCL
    // without O_CREAT only acts on block devices: it refuses a mounted disk or one held by another.
    int flags = O_CLOEXEC | O_NONBLOCK | O_DIRECT;
    switch (access) {
        case SectorDevice::Access::ReadOnly:
            flags |= O_RDONLY;
            break;
        case SectorDevice::Access::ReadWrite:
            flags |= O_RDWR;
            break;
        case SectorDevice::Access::ReadWriteExclusive:
            flags |= O_RDWR | O_EXCL;
            break;
    }
    const int fd = ::open(path.c_str(), flags);
    // The filesystem of an image file may not offer O_DIRECT.
    return fd < 0 && errno == EINVAL ? ::open(path.c_str(), flags & ~O_DIRECT) : fd;
}

}  // namespace

void SectorDevice::FreeBuffer::operator()(std::uint8_t* buffer) const {
    std::free(buffer);
}

std::optional<SectorDevice> SectorDevice::Open(const std::string& path, Access access) {
    const int fd = OpenDescriptor(path, access);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    void* memory = nullptr;
    const bool usable = ::fstat(fd, &status) == 0 &&
                        (S_ISREG(status.st_mode) ||
                         // A block device read through the page cache would never show the
                         // radio's replies.
                         (S_ISBLK(status.st_mode) && (::fcntl(fd, F_GETFL) & O_DIRECT) != 0));
    if (!usable || ::posix_memalign(&memory, kDirectIoAlignment, kSectorSize) != 0) {
        ::close(fd);
        // As for a failed open, errno says why.
        errno = usable ? ENOMEM : ENOTBLK;
        return std::nullopt;
    }
    return SectorDevice(
        fd, S_ISREG(status.st_mode),
        std::unique_ptr<std::uint8_t, FreeBuffer>(static_cast<std::uint8_t*>(memory)));
}

void SectorDevice::close() {
    if (handle_ != kClosed) {
        ::close(static_cast<int>(std::exchange(handle_, kClosed)));
    }
}

bool SectorDevice::write(std::uint64_t lba, const Sector& sector) {
    // An image file that was cut short while open no longer holds its descriptor: writing past
    // its end would grow it into a disk that never was a radio. (A cut that lands between this
    // check and the write cannot be caught for a plain file.)
    struct stat status {};
    if (regularFile_ && ::fstat(Descriptor(handle_), &status) != 0) return failed(true, errno, 0);
    if (regularFile_ && static_cast<std::uint64_t>(status.st_size) < (lba + 1) * kSectorSize) {
        return failed(true, 0, 0);
    }
    std::memcpy(buffer_.get(), sector.data(), kSectorSize);
    return transfer(lba, true);
}

bool SectorDevice::transfer(std::uint64_t lba, bool writing) {
    const auto offset = static_cast<off_t>(lba * kSectorSize);
    for (;;) {
        const ssize_t done = writing
                                 ? ::pwrite(Descriptor(handle_), buffer_.get(), kSectorSize, offset)
                                 : ::pread(Descriptor(handle_), buffer_.get(), kSectorSize, offset);
        if (done == static_cast<ssize_t>(kSectorSize)) {
            return true;
        }
        if (done >= 0) return failed(writing, 0, done);
        if (errno != EINTR && !(errno == EINVAL && dropDirectIo())) {
            return failed(writing, errno, 0);
        }
    }
}

std::string SectorDevice::failure() const {
    if (error_ != 0) return std::strerror(error_);
    return std::string(writing_ ? "short write: " : "short read: ") + std::to_string(done_) +
           " of " + std::to_string(kSectorSize) + " bytes";
}

int SectorDevice::logicalSectorSize() const {
    if (regularFile_) return static_cast<int>(kSectorSize);
    int size = 0;
    return ::ioctl(Descriptor(handle_), BLKSSZGET, &size) == 0 ? size : 0;
}

// An image file's filesystem may accept O_DIRECT at open yet refuse 512-byte transfers; such a
// file goes on through the page cache, which is coherent for files. Block devices must not.
bool SectorDevice::dropDirectIo() {
    const int flags = ::fcntl(Descriptor(handle_), F_GETFL);
    return regularFile_ && flags >= 0 && (flags & O_DIRECT) != 0 &&
           ::fcntl(Descriptor(handle_), F_SETFL, flags & ~O_DIRECT) == 0;
}

}  // namespace tarnwick
