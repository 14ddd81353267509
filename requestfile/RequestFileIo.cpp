#include "requestfile/RequestFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>

namespace tarnwick {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Reads until buffer is full or the file ends. The number of bytes read, or -1 with errno set.
ssize_t ReadFully(int fd, std::span<std::uint8_t> buffer) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(total);
}

RequestFileRead Failed(int errorNumber) {
    return {RequestFileRead::Outcome::Failed, FileFailure(errorNumber), {}};
}

}  // namespace

RequestFileRead ReadRequestFile(const QString& path) {
    // Non-blocking, so that a FIFO given by name cannot hang the dialog before it is refused.
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        return Failed(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Failed(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return {RequestFileRead::Outcome::Rejected, FileError::None, {}};
    }
    // One byte more than a request file holds tells a longer file from a request file.
    std::array<std::uint8_t, kRequestFileSize + 1> buffer;
    const ssize_t length = ReadFully(fd.get(), buffer);
    if (length < 0) {
        return Failed(errno);
    }
    const auto bytes = std::span(buffer).first(static_cast<std::size_t>(length));
    if (!IsValidRequestFile(bytes)) {
        return {RequestFileRead::Outcome::Rejected, FileError::None, {}};
    }
    RequestFileRead read{RequestFileRead::Outcome::Accepted, FileError::None, {}};
    std::copy(bytes.begin(), bytes.end(), read.image.begin());
    return read;
}

FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes) {
    QSaveFile file(path);
    return WriteRequestFile(file, bytes);
}

FileError WriteRequestFile(QSaveFile& file, std::span<const std::uint8_t, kRequestFileSize> bytes) {
    // Qt keeps the system's cause of a failed call only in errno: clear it before each call and
    // take it right after. Unbuffered, so every failure shows in write() and none is left for
    // the flush inside commit().
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return FileFailure(errno, file.error());
    }
    auto data = reinterpret_cast<const char*>(bytes.data());
    auto left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        errno = 0;
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            const FileError cause = FileFailure(errno, file.error());
            // A cancelled save file discards its temporary file on commit.
            file.cancelWriting();
            file.commit();
            return cause;
        }
        data += written;
        left -= written;
    }
    errno = 0;
    if (!file.commit()) {
        return FileFailure(errno, file.error());
    }
    return FileError::None;
}

}  // namespace tarnwick
