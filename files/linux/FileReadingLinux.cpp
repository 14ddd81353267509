/*
 * Reads at most limit bytes from the start of a file, a named input or standard input, and returns
 * them with the input's size in a FileStart. ReadFileStart checks the kind twice: first by path
 * with stat before opening, then on the open descriptor with fstat, so a name swapped in between
 * is still caught. ReadNamedInput accepts pipes and devices and refuses only folders. All three
 * read through ReadUpTo.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "files/FileReading.h"
#include "files/linux/ErrnoFileError.h"
#include "files/linux/FileDescriptor.h"

namespace tarnwick {
namespace {

// None only for a regular file; a folder gets IsFolder and any other kind gets NotOrdinaryFile.
FileError KindRefusal(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FileError::IsFolder;
    return S_ISREG(info.st_mode) ? FileError::None : FileError::NotOrdinaryFile;
}

FileStart Failed(FileError error) {
    return {error, 0, {}};
}

// Reads fd until limit bytes are read or it ends.
FileStart ReadUpTo(int fd, std::uint64_t size, std::size_t limit) {
    // The buffer is sized to limit up front and then cut to what was read, so a limit of 0 reads
    // nothing.
    QByteArray bytes(static_cast<qsizetype>(limit), Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t n =
            ::read(fd, bytes.data() + total, static_cast<std::size_t>(bytes.size() - total));
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Failed(FileFailure(errno));
        }
        // End of input before limit: the result holds fewer bytes than limit.
        if (n == 0) {
            break;
        }
        total += n;
    }
    bytes.truncate(total);
    return {FileError::None, size, bytes};
}

}  // namespace

FileStart ReadFileStart(const QString& path, std::size_t limit) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return Failed(FileFailure(errno));
    }
    if (const FileError refusal = KindRefusal(info); refusal != FileError::None) {
        return Failed(refusal);
    }
    // O_NONBLOCK: should the name have become a FIFO since, the open does not wait for a writer.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        return Failed(FileFailure(errno));
    }
    if (const FileError refusal = KindRefusal(info); refusal != FileError::None) {
        return Failed(refusal);
    }
    return ReadUpTo(fd.get(), static_cast<std::uint64_t>(info.st_size), limit);
}

FileStart ReadNamedInput(const QString& path, std::size_t limit) {
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        return Failed(FileFailure(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return Failed(FileError::IsFolder);
    }
    // Size 0 for a pipe or device, whose st_size does not measure what can be read.
    return ReadUpTo(fd.get(), S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0,
                    limit);
}

FileStart ReadStandardInput(std::size_t limit) {
    // Reports size 0, since standard input's length is not looked up.
    return ReadUpTo(STDIN_FILENO, 0, limit);
}

}  // namespace tarnwick
