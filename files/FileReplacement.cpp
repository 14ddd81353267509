#include "files/FileReplacement.h"

#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/FileDescriptor.h"

namespace tarnwick {
namespace {

// The file a save replaces.
struct Target {
    std::string file;     // a symlink's target, so that the link stays
    bool exists = false;  // false: a new file at this name
    mode_t permissions = 0666;
};

// Decides from stat() alone, so that nothing is opened before it is known to be a file: opening a
// FIFO for writing would wait for a reader.
FileError FindTarget(const std::string& path, Target& target) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return FileFailure(errno);
        }
        // stat() follows links: there is a name here, but a symlink that leads nowhere.
        if (::lstat(path.c_str(), &info) == 0) {
            return FileError::BadPath;
        }
        target.file = path;
        return FileError::None;
    }
    if (S_ISDIR(info.st_mode)) {
        return FileError::IsFolder;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError::NotOrdinaryFile;
    }
    // The rename needs only the folder's permission; a file the user may not write stays as it is.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return FileFailure(errno);
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return FileFailure(errno);
    }
    target.file = resolved.get();
    target.exists = true;
    target.permissions = info.st_mode & 07777;
    return FileError::None;
}

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Creates a file of a free name beside file, named into temporary. The descriptor, or -1 with errno
// set.
int CreateTemporary(FileCalls& calls, const std::string& file, mode_t permissions,
                    std::string& temporary) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr quint32 kLetterCount = sizeof kLetters - 1;
    constexpr int kAttempts = 100;
    // The file's name and a dot and six letters, the name cut short where the whole would pass
    // the longest name a folder holds.
    constexpr std::size_t kSuffix = 7;
    constexpr std::size_t kLongestName = NAME_MAX;
    const std::size_t nameStart = file.rfind('/') + 1;  // 0 without a slash
    const std::size_t nameLength = std::min(file.size() - nameStart, kLongestName - kSuffix);
    const std::string stem = file.substr(0, nameStart + nameLength) + '.';
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = stem;
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[QRandomGenerator::global()->bounded(kLetterCount)];
        }
        const int fd = calls.open(temporary.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, permissions);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Writes all of bytes and flushes them to the device.
FileError WriteAndFlush(FileCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return FileFailure(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    // Lost write-back (a failing stick) shows here and nowhere else.
    return calls.fdatasync(fd) == 0 ? FileError::None : FileFailure(errno);
}

// Some file systems (NFS) report a failed write-back only here.
FileError Close(FileCalls& calls, FileDescriptor& fd) {
    return calls.close(fd.release()) == 0 ? FileError::None : FileFailure(errno);
}

// Where no file may be created beside it. O_NONBLOCK: should the file have become a FIFO since it
// was looked at, the open fails instead of waiting for a reader.
FileError WriteInPlace(FileCalls& calls, const std::string& file,
                       std::span<const std::uint8_t> bytes) {
    FileDescriptor fd(
        calls.open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0));
    if (fd.get() < 0) {
        return FileFailure(errno);
    }
    const FileError written = WriteAndFlush(calls, fd.get(), bytes);
    return written != FileError::None ? written : Close(calls, fd);
}

// A folder that may be written but not read cannot be opened to be flushed; the save stands
// without it. EINVAL: a file system that cannot flush a folder.
FileError FlushFolder(FileCalls& calls, const std::string& folder) {
    const FileDescriptor fd(calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.get() < 0 || calls.fsync(fd.get()) == 0 || errno == EINVAL) {
        return FileError::None;
    }
    return FileFailure(errno);
}

}  // namespace

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, FileCalls& calls) {
    Target target;
    if (const FileError refusal = FindTarget(QFile::encodeName(path).toStdString(), target);
        refusal != FileError::None) {
        return refusal;
    }
    std::string temporary;
    FileDescriptor fd(CreateTemporary(calls, target.file, target.permissions, temporary));
    if (fd.get() < 0) {
        const int error = errno;
        if (target.exists && (error == EACCES || error == EPERM)) {
            return WriteInPlace(calls, target.file, bytes);
        }
        // The folder is missing: the path is wrong, not the file.
        return error == ENOENT ? FileError::BadPath : FileFailure(error);
    }
    if (target.exists) {
        // The umask may have taken bits off at creation. Not checked: a USB stick's file system
        // refuses to change permissions, and a save there must not fail for it.
        static_cast<void>(::fchmod(fd.get(), target.permissions));
    }
    FileError result = WriteAndFlush(calls, fd.get(), bytes);
    if (result == FileError::None) {
        result = Close(calls, fd);
    }
    if (result == FileError::None && ::rename(temporary.c_str(), target.file.c_str()) != 0) {
        result = FileFailure(errno);
    }
    if (result != FileError::None) {
        ::unlink(temporary.c_str());
        return result;
    }
    return FlushFolder(calls, FolderOf(target.file));
}

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes) {
    FileCalls system;
    return ReplaceFile(path, bytes, system);
}

}  // namespace tarnwick
