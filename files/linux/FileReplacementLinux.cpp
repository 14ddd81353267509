#include <sys/resource.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/FileReplacement.h"
#include "files/linux/ErrnoFileError.h"
#include "files/linux/FileCalls.h"
#include "files/linux/FileDescriptor.h"
#include "files/linux/FileSystemFlush.h"
#include "files/linux/FolderDevice.h"
#include "files/linux/SaveTemporaryFile.h"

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

// Writes all of bytes from the start of the file.
FileError WriteAll(FileCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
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
    return FileError::None;
}

// The new file's bytes on the device before it replaces the old one. Lost write-back (a failing
// stick) shows here and nowhere else. Where the folder's flush will not carry the rename, its entry
// and allocation go now too, so that the rename is all that is left to write.
FileError Flush(FileCalls& calls, int fd, SaveFlush flush) {
    const bool flushed = flush == SaveFlush::Folder ? calls.fdatasync(fd) == 0
                                                    : calls.fsync(fd) == 0 && calls.syncfs(fd) == 0;
    return flushed ? FileError::None : FileFailure(errno);
}

// Some file systems (NFS) report a failed write-back only here.
FileError Close(FileCalls& calls, FileDescriptor& fd) {
    return calls.close(fd.release()) == 0 ? FileError::None : FileFailure(errno);
}

// Whether size bytes fit into the open file before one of its bytes changes: the file-size limit,
// then room on the device, reserved where the file system can, else looked up.
FileError MakeRoom(FileCalls& calls, int fd, std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < size) {
        return FileError::SizeLimit;
    }
    const auto length = static_cast<off_t>(size);
    if (calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) {
        return FileError::None;
    }
    if (errno != EOPNOTSUPP) {
        return FileFailure(errno);
    }
    struct stat file {};
    struct statvfs device {};
    if (::fstat(fd, &file) != 0 || calls.fstatvfs(fd, &device) != 0) {
        return FileFailure(errno);
    }
    constexpr off_t kBlockUnit = 512;  // the unit of st_blocks
    const off_t held = file.st_blocks * kBlockUnit;
    const auto free = ::geteuid() == 0 ? device.f_bfree : device.f_bavail;
    return length <= held || static_cast<std::uint64_t>(length - held) <= free * device.f_frsize
               ? FileError::None
               : FileError::DiskFull;
}

// Where no file may be created beside it: the old bytes are written over, not cut off first, once
// the new ones are known to fit, and only what is left past the new end is cut off.
// O_NONBLOCK: should the file have become a FIFO since it was looked at, the open fails instead of
// waiting for a reader.
FileError WriteInPlace(FileCalls& calls, const std::string& file,
                       std::span<const std::uint8_t> bytes) {
    FileDescriptor fd(calls.open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0));
    if (fd.get() < 0) {
        return FileFailure(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return FileFailure(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError::NotOrdinaryFile;
    }
    FileError result = MakeRoom(calls, fd.get(), bytes.size());
    if (result == FileError::None) {
        result = WriteAll(calls, fd.get(), bytes);
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (result == FileError::None && info.st_size > size && calls.ftruncate(fd.get(), size) != 0) {
        result = FileFailure(errno);
    }
    if (result == FileError::None && calls.fdatasync(fd.get()) != 0) {
        result = FileFailure(errno);
    }
    return result != FileError::None ? result : Close(calls, fd);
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

// After the rename, on a file system whose folder flush does not carry it. The file first: on FAT
// that writes its new entry, then the allocation table that frees the old file's clusters, so that
// a disk pulled in between holds the new file whole. Then the rest: the temporary name's removal.
FileError FlushWholeFileSystem(FileCalls& calls, const std::string& file) {
    FileDescriptor fd(
        calls.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0));
    if (fd.get() < 0 || calls.fsync(fd.get()) != 0 || calls.syncfs(fd.get()) != 0) {
        return FileFailure(errno);
    }
    return Close(calls, fd);
}

// The save itself, once target is known to be a file that may be replaced.
FileError Save(FileCalls& calls, const Target& target, std::span<const std::uint8_t> bytes) {
    RemoveLeftOverSaves(calls, target.file);
    std::string temporary;
    FileDescriptor fd(CreateSaveTemporary(calls, target.file, target.permissions, temporary));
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
        static_cast<void>(calls.fchmod(fd.get(), target.permissions));
    }
    const SaveFlush flush = SaveFlushFor(calls, fd.get());
    FileError result = WriteAll(calls, fd.get(), bytes);
    if (result == FileError::None) {
        result = Flush(calls, fd.get(), flush);
    }
    if (result == FileError::None) {
        result = Close(calls, fd);
    }
    if (result == FileError::None && calls.rename(temporary.c_str(), target.file.c_str()) != 0) {
        result = FileFailure(errno);
    }
    if (result != FileError::None) {
        calls.unlink(temporary.c_str());
        return result;
    }
    return flush == SaveFlush::Folder ? FlushFolder(calls, FolderOf(target.file))
                                      : FlushWholeFileSystem(calls, target.file);
}

}  // namespace

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, FileCalls& calls) {
    const std::string given = QFile::encodeName(path).toStdString();
    FolderDevice device(calls, FolderOf(given));
    Target target;
    FileError result = FindTarget(given, target);
    if (result == FileError::None) {
        // A symlink may lead to another disk.
        if (FolderOf(target.file) != FolderOf(given)) {
            device = FolderDevice(calls, FolderOf(target.file));
        }
        result = Save(calls, target, bytes);
    }
    return result != FileError::None && device.removed(calls) ? FileError::DiskRemoved : result;
}

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes) {
    FileCalls system;
    return ReplaceFile(path, bytes, system);
}

}  // namespace tarnwick
