/*
 * Opens a file for reading only when it is an ordinary file, and reads from a descriptor until a
 * buffer is full. The kind is checked twice: with stat before the open and with fstat on the
 * opened descriptor, so a name swapped between the two is still refused.
 */
#include "files/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "files/FileDescriptor.h"

namespace tarnwick {

int OpenForReading(const QString& path) {
    // With O_NONBLOCK a FIFO opens without waiting for a writer, and with O_NOCTTY a terminal does
    // not become the controlling terminal.
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

namespace {

FileError KindRefusal(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FileError::IsFolder;
    return S_ISREG(info.st_mode) ? FileError::None : FileError::NotOrdinaryFile;
}

}  // namespace

int OpenOrdinaryFile(const QString& path, FileError& error) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        error = FileFailure(errno);
        return -1;
    }
    if (error = KindRefusal(info); error != FileError::None) return -1;
    FileDescriptor fd(OpenForReading(path));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        error = FileFailure(errno);
        return -1;
    }
    if (error = KindRefusal(info); error != FileError::None) return -1;
    return fd.release();
}

// Returns fewer bytes than the buffer holds only at end of file. Reads interrupted by EINTR are
// retried; any other read error, EAGAIN included, gives -1.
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

}  // namespace tarnwick
