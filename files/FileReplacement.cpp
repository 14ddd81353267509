#include "files/FileReplacement.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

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

// A save's temporary file is named ".NAME.XXXXXX.tarnwick-save" beside NAME: hidden, and
// recognisable as a save of NAME by the program, so that one left by a killed save can be found.
constexpr char kTemporaryLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kTemporarySuffix = ".tarnwick-save";
// A temporary file this much older than its last write, that no save holds, is left over.
constexpr time_t kStaleSeconds = 5 * 60;

// The temporary names of file without their random letters: the folder and ".NAME." before them,
// the name cut short where the whole would pass the longest name a folder holds.
struct TemporaryName {
    std::string folder;  // with its closing slash; empty for the working folder
    std::string prefix;  // ".NAME."

    explicit TemporaryName(const std::string& file) {
        const std::size_t nameStart = file.rfind('/') + 1;  // 0 without a slash
        constexpr std::size_t kAround = 2 + kRandomLetters + kTemporarySuffix.size();
        const std::size_t nameLength = std::min(file.size() - nameStart, NAME_MAX - kAround);
        folder = file.substr(0, nameStart);
        prefix = '.' + file.substr(nameStart, nameLength) + '.';
    }

    bool matches(std::string_view name) const {
        if (name.size() != prefix.size() + kRandomLetters + kTemporarySuffix.size() ||
            !name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) {
            return false;
        }
        const std::string_view letters = name.substr(prefix.size(), kRandomLetters);
        return letters.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
    }
};

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Removes what a save of file that was killed left behind: ordinary files of this user named as
// its temporary files, not written for minutes and not locked by a save under way. Anything else
// in the folder stays, and so does whatever cannot be looked at.
void RemoveStaleTemporaries(const std::string& file) {
    const TemporaryName temporary(file);
    const std::string folderPath = temporary.folder.empty() ? "." : temporary.folder;
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(folderPath.c_str()));
    if (!folder) {
        return;
    }
    const int folderFd = ::dirfd(folder.get());
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!temporary.matches(entry->d_name)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            now - info.st_mtime < kStaleSeconds) {
            continue;
        }
        const FileDescriptor fd(::openat(
            folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        // The lock is free once the save that made the file has ended, however it ended.
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino ||
            opened.st_dev != info.st_dev) {
            continue;
        }
        ::unlinkat(folderFd, entry->d_name, 0);
    }
}

// Creates a temporary file of a free name beside file, named into path, and locks it for as long
// as it is open. The descriptor, or -1 with errno set.
int CreateTemporary(FileCalls& calls, const std::string& file, mode_t permissions,
                    std::string& path) {
    constexpr quint32 kLetterCount = sizeof kTemporaryLetters - 1;
    constexpr int kAttempts = 100;
    const TemporaryName temporary(file);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path = temporary.folder + temporary.prefix;
        for (std::size_t i = 0; i < kRandomLetters; ++i) {
            path += kTemporaryLetters[QRandomGenerator::global()->bounded(kLetterCount)];
        }
        path += kTemporarySuffix;
        const int fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                  permissions);
        if (fd >= 0) {
            // Not checked: where a file system has no locks, stale files are only never removed.
            static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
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

// Lost write-back (a failing stick) shows here and nowhere else.
FileError Flush(FileCalls& calls, int fd) {
    return calls.fdatasync(fd) == 0 ? FileError::None : FileFailure(errno);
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
    if (result == FileError::None) {
        result = Flush(calls, fd.get());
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

}  // namespace

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, FileCalls& calls) {
    Target target;
    if (const FileError refusal = FindTarget(QFile::encodeName(path).toStdString(), target);
        refusal != FileError::None) {
        return refusal;
    }
    RemoveStaleTemporaries(target.file);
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
    FileError result = WriteAll(calls, fd.get(), bytes);
    if (result == FileError::None) {
        result = Flush(calls, fd.get());
    }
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
