#include <dirent.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "files/SaveTemporary.h"
#include "files/SaveTemporaryName.h"
#include "files/linux/FileDescriptor.h"
#include "files/linux/SaveTemporaryFile.h"

namespace tarnwick {
namespace {

using TemporaryName = SaveTemporaryName<char>;

// A temporary file this much older than its last write, that no save holds, is left over.
constexpr time_t kStaleSeconds = 5 * 60;

TemporaryName NameOf(const std::string& file) {
    return TemporaryName(file, '/', NAME_MAX);
}

std::string FolderPath(const TemporaryName& name) {
    return name.folder.empty() ? "." : name.folder;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, FolderCloser>;

// Reads up to limit bytes of fd from its start; false when a read fails.
bool ReadUpTo(int fd, std::size_t limit, std::vector<char>& bytes) {
    bytes.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, limit - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// Whether file holds a copy of its own that the temporary (open as temporaryFd) is not: it reads
// without an error, is not empty (a disk checker leaves a damaged file so), and differs.
bool HasOwnCopy(const std::string& file, int temporaryFd) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    struct stat left {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || ::fstat(temporaryFd, &left) != 0 ||
        !S_ISREG(info.st_mode) || info.st_size == 0) {
        return false;
    }
    std::vector<char> ours;
    std::vector<char> theirs;
    const auto length = static_cast<std::size_t>(info.st_size);
    if (!ReadUpTo(fd.get(), length, ours) || ours.size() != length) {
        return false;
    }
    return info.st_size != left.st_size ||
           (ReadUpTo(temporaryFd, length, theirs) && ours != theirs);
}

// Opens the temporary named entry in folderFd when it is an ordinary file that no save holds (its
// lock is free once the save that made it has ended, however it ended): the descriptor keeps the
// lock; -1 otherwise.
int OpenUnheld(FileCalls& calls, int folderFd, const char* entry, const struct stat& info) {
    FileDescriptor fd(
        ::openat(folderFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (fd.get() < 0 || calls.flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino ||
        opened.st_dev != info.st_dev) {
        return -1;
    }
    return fd.release();
}

// The unheld save temporaries in folderPath whose names pass accept, each as prefix and its name.
template <typename Accept>
QStringList UnheldTemporaries(FileCalls& calls, const std::string& folderPath,
                              const std::string& prefix, Accept accept) {
    QStringList found;
    const Folder folder(::opendir(folderPath.c_str()));
    if (!folder) {
        return found;
    }
    const int folderFd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        struct stat info {};
        if (!accept(entry->d_name) ||
            ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        if (const FileDescriptor fd(OpenUnheld(calls, folderFd, entry->d_name, info));
            fd.get() >= 0) {
            found << QFile::decodeName((prefix + entry->d_name).c_str());
        }
    }
    found.sort();
    return found;
}

}  // namespace

int CreateSaveTemporary(FileCalls& calls, const std::string& file, mode_t permissions,
                        std::string& path) {
    constexpr int kAttempts = 100;
    const TemporaryName temporary = NameOf(file);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path = temporary.make([](std::size_t n) {
            return QRandomGenerator::global()->bounded(static_cast<quint32>(n));
        });
        const int fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                  permissions);
        if (fd >= 0) {
            // Not checked: where a file system has no locks, left-over files are only never
            // removed.
            static_cast<void>(calls.flock(fd, LOCK_EX | LOCK_NB));
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

void RemoveLeftOverSaves(FileCalls& calls, const std::string& file) {
    const TemporaryName temporary = NameOf(file);
    const std::string folderPath = FolderPath(temporary);
    const Folder folder(::opendir(folderPath.c_str()));
    if (!folder) {
        return;
    }
    const int folderFd = ::dirfd(folder.get());
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(folder.get())) {
        struct stat info {};
        if (!temporary.matches(entry->d_name) ||
            ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            now - info.st_mtime < kStaleSeconds) {
            continue;
        }
        const FileDescriptor fd(OpenUnheld(calls, folderFd, entry->d_name, info));
        if (fd.get() >= 0 && HasOwnCopy(file, fd.get())) {
            calls.unlink((temporary.folder + entry->d_name).c_str());
        }
    }
}

QStringList LeftOverSavesIn(const QString& folder) {
    FileCalls system;
    const std::string path = QFile::encodeName(folder).toStdString();
    return UnheldTemporaries(system, path, path.ends_with('/') ? path : path + '/',
                             [](const char* name) { return TemporaryName::IsTemporary(name); });
}

QStringList LeftOverSavesOf(const QString& file) {
    FileCalls system;
    const TemporaryName temporary = NameOf(QFile::encodeName(file).toStdString());
    return UnheldTemporaries(system, FolderPath(temporary), temporary.folder,
                             [&](const char* name) { return temporary.matches(name); });
}

}  // namespace tarnwick
