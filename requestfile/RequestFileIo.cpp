#include "requestfile/RequestFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>

#include "requestfile/FileDescriptor.h"
#include "requestfile/FileReplacement.h"

namespace tarnwick {
namespace {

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
    FileCalls system;
    return ReplaceFile(path, bytes, system);
}

}  // namespace tarnwick
