#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileError.h"
#include "files/FileReplacement.h"
#include "files/FileSizeSignal.h"
#include "files/SaveTemporary.h"
#include "files/linux/FileCalls.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"

namespace tarnwick {
using tarnwick::test::Entries;
using tarnwick::test::ReadBytes;
using tarnwick::test::WriteBytes;

namespace {

using tarnwick::test::Bytes;

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// Where the calls fail, each with its errno value; 0 for none.
struct Faults {
    int createError = 0;            // creating a file
    std::size_t room = kUnlimited;  // bytes written before writes fail with writeError
    int writeError = 0;
    std::size_t mostPerWrite = kUnlimited;
    bool interruptEachWrite = false;  // every write fails once with EINTR first
    int syncError = 0;                // fdatasync
    int fsyncError = 0;               // fsync and syncfs before the rename
    int closeError = 0;               // the close still releases the descriptor, as close() does
    int lateSyncError = 0;            // fsync and syncfs after the rename
    int reserveError = 0;     // reserving room for the bytes (EOPNOTSUPP: cannot be reserved)
    bool deviceFull = false;  // the device has no free block
    int truncateError = 0;
    int renameError = 0;
    int chmodError = 0;
    int lockError = 0;
    int statfsError = 0;
    unsigned long fileSystem = 0;     // the type fstatfs gives; 0 for the real one
    bool removedOnFault = false;      // the disk goes away as the first fault strikes
    bool removedAsMountGone = false;  // ... seen as the folder on another device, not in sysfs
};

constexpr unsigned long kFat = 0x4d44;
constexpr unsigned long kExt4 = 0xEF53;

// The real calls, made to fail where faults says: as a full disk, a pulled stick, write-back lost
// on a failing stick, or a folder in which no file may be created.
class ScriptedCalls : public FileCalls {
public:
    explicit ScriptedCalls(const Faults& faults) : faults_(faults) {}

    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) != 0 && faults_.createError != 0) {
            return Fail(faults_.createError);
        }
        return FileCalls::open(path, flags, mode);
    }
    int fstatfs(int fd, struct statfs* info) override {
        if (faults_.statfsError != 0) {
            return Fail(faults_.statfsError);
        }
        const int result = FileCalls::fstatfs(fd, info);
        if (faults_.fileSystem != 0) {
            info->f_type = static_cast<decltype(info->f_type)>(faults_.fileSystem);
        }
        return result;
    }
    int rename(const char* from, const char* to) override {
        if (faults_.renameError != 0) {
            return Fail(faults_.renameError);
        }
        renamed_ = true;
        return FileCalls::rename(from, to);
    }
    int fchmod(int fd, mode_t mode) override {
        return faults_.chmodError != 0 ? Fail(faults_.chmodError) : FileCalls::fchmod(fd, mode);
    }
    int flock(int fd, int operation) override {
        return faults_.lockError != 0 ? Fail(faults_.lockError) : FileCalls::flock(fd, operation);
    }
    int syncfs(int fd) override {
        const int error = renamed_ ? faults_.lateSyncError : faults_.fsyncError;
        return error != 0 ? Fail(error) : FileCalls::syncfs(fd);
    }
    // The folder is seen on a block device of its own, listed in a sysfs of the test's, so that
    // the disk can be taken away whatever holds the test's folder.
    int stat(const char* path, struct stat* info) override {
        const std::string_view name(path);
        if (name == kBlockDevices) {
            return 0;
        }
        if (name.starts_with(kBlockDevices)) {
            return removed_ && !faults_.removedAsMountGone ? Fail(ENOENT) : 0;
        }
        const int result = FileCalls::stat(path, info);
        info->st_dev = removed_ && faults_.removedAsMountGone ? kRoot : kStick;
        return result;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        interrupted_ = faults_.interruptEachWrite && !interrupted_;
        if (interrupted_) {
            errno = EINTR;
            return -1;
        }
        if (faults_.room == 0) {
            return Fail(faults_.writeError);
        }
        const ssize_t written =
            FileCalls::write(fd, data, std::min({size, faults_.room, faults_.mostPerWrite}));
        if (written > 0) {
            faults_.room -= static_cast<std::size_t>(written);
        }
        return written;
    }
    int fallocate(int fd, int mode, off_t offset, off_t length) override {
        return faults_.reserveError != 0 ? Fail(faults_.reserveError)
                                         : FileCalls::fallocate(fd, mode, offset, length);
    }
    int fstatvfs(int fd, struct statvfs* info) override {
        const int result = FileCalls::fstatvfs(fd, info);
        if (faults_.deviceFull) {
            info->f_bfree = info->f_bavail = 0;
        }
        return result;
    }
    int ftruncate(int fd, off_t length) override {
        return faults_.truncateError != 0 ? Fail(faults_.truncateError)
                                          : FileCalls::ftruncate(fd, length);
    }
    int fdatasync(int fd) override {
        return faults_.syncError != 0 ? Fail(faults_.syncError) : FileCalls::fdatasync(fd);
    }
    int fsync(int fd) override {
        const int error = renamed_ ? faults_.lateSyncError : faults_.fsyncError;
        return error != 0 ? Fail(error) : FileCalls::fsync(fd);
    }
    int close(int fd) override {
        const int closed = FileCalls::close(fd);
        return faults_.closeError != 0 ? Fail(faults_.closeError) : closed;
    }

private:
    static constexpr char kBlockDevices[] = "/sys/dev/block";
    static inline const dev_t kStick = makedev(8, 17);
    static inline const dev_t kRoot = makedev(254, 0);

    int Fail(int error) {
        removed_ = removed_ || faults_.removedOnFault;
        errno = error;
        return -1;
    }
    Faults faults_;
    bool interrupted_ = false;
    bool renamed_ = false;
    bool removed_ = false;
};

// What the tests save: as long as a request, no two neighbouring bytes alike.
Bytes Request() {
    Bytes bytes(32016);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

const Bytes kRequest = Request();
const Bytes kEarlier(500, 0x3C);

ino_t InodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The type bits of what is at path itself, a symlink not followed; 0 when nothing is there.
mode_t TypeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

struct FailedSave {
    const char* name;
    Faults faults;
    FileError expected;
};

const FailedSave kFailedSaves[] = {
    {"disk full at once", {.room = 0, .writeError = ENOSPC}, FileError::DiskFull},
    {"stick pulled after 16 bytes", {.room = 16, .writeError = EIO}, FileError::HardwareIo},
    {"quota reached half-way", {.room = 16000, .writeError = EDQUOT}, FileError::DiskFull},
    {"write fails one byte short, naming no cause", {.room = 32015}, FileError::Generic},
    {"write-back lost", {.syncError = EIO}, FileError::HardwareIo},
    {"close reports lost write-back", {.closeError = EIO}, FileError::HardwareIo},
    {"close reports the quota", {.closeError = EDQUOT}, FileError::DiskFull},
    {"rename refused", {.renameError = EIO}, FileError::HardwareIo},
    {"rename finds the folder gone", {.renameError = ENOENT}, FileError::FileNotFound},
    {"FAT: the file's flush fails", {.fsyncError = EIO, .fileSystem = kFat}, FileError::HardwareIo},
    {"file system unknown, its flush fails",
     {.fsyncError = EIO, .statfsError = ENOSYS},
     FileError::HardwareIo},
    {"pulled FAT stick says it is full",
     {.room = 4096, .writeError = ENOSPC, .fileSystem = kFat, .removedOnFault = true},
     FileError::DiskRemoved},
    {"stick pulled at the file's flush",
     {.fsyncError = EIO, .fileSystem = kFat, .removedOnFault = true},
     FileError::DiskRemoved},
    {"stick pulled at the rename, its mount gone",
     {.renameError = ENOENT, .removedOnFault = true, .removedAsMountGone = true},
     FileError::DiskRemoved},
    {"stick pulled before the save began",
     {.createError = ENOSPC, .removedOnFault = true},
     FileError::DiskRemoved},
};

// Whatever fails before the rename, the earlier file stays byte for byte and nothing is left
// beside it; without an earlier file, nothing is there afterwards.
TEST(FileReplacementTest, FailedSaveKeepsTheEarlierFileAndLeavesNoTemporary) {
    for (const FailedSave& save : kFailedSaves) {
        for (const bool earlierFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << save.name << ", earlier file " << earlierFile);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath("Licence.sac");
            if (earlierFile) {
                WriteBytes(path, kEarlier);
            }
            ScriptedCalls calls(save.faults);

            EXPECT_EQ(ReplaceFile(path, kRequest, calls), save.expected);

            if (earlierFile) {
                EXPECT_EQ(ReadBytes(path), kEarlier);
                EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
            } else {
                EXPECT_EQ(Entries(dir.path()), QStringList{});
            }
        }
    }
}

TEST(FileReplacementTest, SavesWholeThroughShortAndInterruptedWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    WriteBytes(path, kEarlier);
    ScriptedCalls calls({.mostPerWrite = 1000, .interruptEachWrite = true});

    ASSERT_EQ(ReplaceFile(path, kRequest, calls), FileError::None);
    EXPECT_EQ(ReadBytes(path), kRequest);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
}

// A name as long as a folder allows leaves no room for a temporary name made from it: the
// temporary name is cut short instead, and the save still replaces the file whole.
TEST(FileReplacementTest, SavesFilesWithTheLongestNames) {
    for (const int length : {248, 249, 255}) {
        for (const bool earlierFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << length << " bytes, earlier file " << earlierFile);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString name = QString(length - 4, u'n') + ".sac";
            const QString path = dir.filePath(name);
            if (earlierFile) {
                WriteBytes(path, kEarlier);
            }

            ASSERT_EQ(ReplaceFile(path, kRequest), FileError::None);
            EXPECT_EQ(ReadBytes(path), kRequest);
            EXPECT_EQ(Entries(dir.path()), QStringList{name});
        }
    }
}

// The rename is flushed to the device after it is made, so a failure there comes back although
// the new file is in place; a file system that cannot flush a folder (EINVAL) is no failure. A
// disk that went away then is said as removed.
TEST(FileReplacementTest, FlushAfterTheRenameIsChecked) {
    struct Case {
        const char* name;
        Faults faults;
        FileError expected;
    };
    const Case cases[] = {
        {"ext4 folder flush fails",
         {.lateSyncError = EIO, .fileSystem = kExt4},
         FileError::HardwareIo},
        {"folder cannot be flushed",
         {.lateSyncError = EINVAL, .fileSystem = kExt4},
         FileError::None},
        {"FAT flush fails", {.lateSyncError = EIO, .fileSystem = kFat}, FileError::HardwareIo},
        {"FAT stick pulled",
         {.lateSyncError = EIO, .fileSystem = kFat, .removedOnFault = true},
         FileError::DiskRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        WriteBytes(path, kEarlier);
        ScriptedCalls calls(c.faults);

        EXPECT_EQ(ReplaceFile(path, kRequest, calls), c.expected);
        EXPECT_EQ(ReadBytes(path), kRequest);
        EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
    }
}

// The real calls, each of a save's steps that reaches the device noted by name in order.
class StepCalls : public FileCalls {
public:
    explicit StepCalls(unsigned long fileSystem) : fileSystem_(fileSystem) {}

    int fstatfs(int fd, struct statfs* info) override {
        const int result = FileCalls::fstatfs(fd, info);
        info->f_type = static_cast<decltype(info->f_type)>(fileSystem_);
        return result;
    }
    int fdatasync(int fd) override { return note("fdatasync", FileCalls::fdatasync(fd)); }
    int fsync(int fd) override { return note("fsync " + What(fd), FileCalls::fsync(fd)); }
    int syncfs(int fd) override { return note("syncfs", FileCalls::syncfs(fd)); }
    int rename(const char* from, const char* to) override {
        return note("rename", FileCalls::rename(from, to));
    }

    std::vector<std::string> steps;

private:
    // Whether fd is the temporary file, the file saved or the folder.
    static std::string What(int fd) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const QString path = QFileInfo(link).symLinkTarget();
        return QFileInfo(path).isDir()           ? "folder"
               : path.endsWith(".tarnwick-save") ? "temporary"
                                                 : QFileInfo(path).fileName().toStdString();
    }
    int note(std::string step, int result) {
        steps.push_back(std::move(step));
        return result;
    }
    unsigned long fileSystem_;
};

// The old file is replaced only once the new one is on the device, and "saved" is said only once
// the rename is. Where the folder's flush does not carry the rename (FAT), the renamed file is
// flushed before anything else: its new entry reaches the stick before the allocation table that
// frees the old file's clusters.
TEST(FileReplacementTest, FlushesInAnOrderThatKeepsOneWholeCopy) {
    struct Case {
        const char* name;
        unsigned long fileSystem;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"ext4", kExt4, {"fdatasync", "rename", "fsync folder"}},
        {"FAT", kFat, {"fsync temporary", "syncfs", "rename", "fsync Licence.sac", "syncfs"}},
        {"exFAT",
         0x2011BAB0,
         {"fsync temporary", "syncfs", "rename", "fsync Licence.sac", "syncfs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        WriteBytes(path, kEarlier);
        StepCalls calls(c.fileSystem);

        ASSERT_EQ(ReplaceFile(path, kRequest, calls), FileError::None);
        EXPECT_EQ(calls.steps, c.steps);
        EXPECT_EQ(ReadBytes(path), kRequest);
    }
}

// A step whose failure does not touch the bytes leaves the save to go on: a stick's file system
// that will not change permissions, a file system without locks.
TEST(FileReplacementTest, SavesWhereNoPermissionsOrLocksCanBeSet) {
    for (const Faults& faults : {Faults{.chmodError = EPERM}, Faults{.lockError = ENOLCK}}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        WriteBytes(path, kEarlier);
        ScriptedCalls calls(faults);

        ASSERT_EQ(ReplaceFile(path, kRequest, calls), FileError::None);
        EXPECT_EQ(ReadBytes(path), kRequest);
        EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
    }
}

// A replaced file keeps its permissions whatever the umask; a new one gets 0666 less the umask.
TEST(FileReplacementTest, KeepsThePermissionsOfTheFileItReplaces) {
    struct Case {
        int earlierMode;  // -1: no earlier file
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {0640, 022, 0640}, {0666, 022, 0666}, {0604, 077, 0604},
        {-1, 022, 0644},   {-1, 027, 0640},   {-1, 0, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << "earlier " << c.earlierMode << ", umask " << c.umask);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        if (c.earlierMode >= 0) {
            WriteBytes(path, kEarlier);
            ASSERT_EQ(
                ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.earlierMode)),
                0);
        }
        const mode_t before = ::umask(c.umask);
        FileCalls system;
        const FileError result = ReplaceFile(path, kRequest, system);
        ::umask(before);

        ASSERT_EQ(result, FileError::None);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
}

// The link stays as it was; the file it leads to, in another folder, gets the bytes, and the
// temporary file is made beside that file, so that the rename stays in its folder.
TEST(FileReplacementTest, SavesThroughASymlinkToTheFileItLeadsTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    WriteBytes(dir.filePath("sub/real.sac"), kEarlier);
    ASSERT_TRUE(QFile::link("sub/real.sac", dir.filePath("link.sac")));

    FileCalls system;
    ASSERT_EQ(ReplaceFile(dir.filePath("link.sac"), kRequest, system), FileError::None);
    EXPECT_EQ(QFile::symLinkTarget(dir.filePath("link.sac")), dir.filePath("sub/real.sac"));
    EXPECT_EQ(ReadBytes(dir.filePath("sub/real.sac")), kRequest);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"link.sac", "sub"}));
    EXPECT_EQ(Entries(dir.filePath("sub")), QStringList{"real.sac"});
}

// Saving onto path is refused with expected, and the folder holds what it held, of the same kind.
void ExpectRefused(const QTemporaryDir& dir, const QString& path, FileError expected) {
    const QStringList entries = Entries(dir.path());
    const mode_t type = TypeOf(path);
    FileCalls system;
    EXPECT_EQ(ReplaceFile(path, kRequest, system), expected);
    EXPECT_EQ(TypeOf(path), type);
    EXPECT_EQ(Entries(dir.path()), entries);
}

void MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0);
}

struct NotAFile {
    const char* name;
    void (*make)(const QString& path);
    FileError expected;
};

const NotAFile kNotFiles[] = {
    // Opened for writing, a FIFO would wait for a reader: the test would hang.
    {"a FIFO",
     [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
     FileError::NotOrdinaryFile},
    {"a socket", MakeSocket, FileError::NotOrdinaryFile},
    {"a symlink to a FIFO",
     [](const QString& path) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(path + ".pipe").constData(), 0600), 0);
         ASSERT_TRUE(QFile::link(path + ".pipe", path));
     },
     FileError::NotOrdinaryFile},
    {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, FileError::IsFolder},
    {"a symlink to a folder",
     [](const QString& path) {
         ASSERT_TRUE(QDir().mkdir(path + ".d"));
         ASSERT_TRUE(QFile::link(path + ".d", path));
     },
     FileError::IsFolder},
    {"a symlink that leads nowhere",
     [](const QString& path) { ASSERT_TRUE(QFile::link(path + ".gone", path)); },
     FileError::BadPath},
};

TEST(FileReplacementTest, RefusesToReplaceWhatIsNotAFile) {
    for (const NotAFile& thing : kNotFiles) {
        SCOPED_TRACE(thing.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        thing.make(path);
        ExpectRefused(dir, path, thing.expected);
    }
}

// A node of its own, so that a save that wrongly replaced it would not touch the machine's devices.
TEST(FileReplacementTest, RefusesToReplaceACharacterDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    }
    ExpectRefused(dir, path, FileError::NotOrdinaryFile);
}

struct CreateRefused {
    const char* name;
    const Bytes* earlier;  // what path holds before; nullptr: no file
    Faults faults;
    FileError expected;
    const Bytes* content;  // what path holds afterwards; nullptr: no file
};

// A save in place that stopped after 100 bytes: the old bytes after them are still there.
Bytes CutShort() {
    Bytes bytes = kEarlier;
    std::copy_n(kRequest.begin(), 100, bytes.begin());
    return bytes;
}
const Bytes kRequestCut = CutShort();
// Longer than a request: a save in place cuts off what is past the request's end.
const Bytes kLonger(40000, 0x5A);
Bytes LongerOverwritten() {
    Bytes bytes = kLonger;
    std::copy(kRequest.begin(), kRequest.end(), bytes.begin());
    return bytes;
}
const Bytes kLongerOverwritten = LongerOverwritten();

const CreateRefused kCreateRefused[] = {
    {"no new file allowed", &kEarlier, {.createError = EACCES}, FileError::None, &kRequest},
    {"no new file allowed (EPERM)", &kEarlier, {.createError = EPERM}, FileError::None, &kRequest},
    {"no new file allowed and no earlier one",
     nullptr,
     {.createError = EACCES},
     FileError::AccessDenied,
     nullptr},
    {"read-only file system",
     &kEarlier,
     {.createError = EROFS},
     FileError::ReadOnlyFileSystem,
     &kEarlier},
    {"folder gone", nullptr, {.createError = ENOENT}, FileError::BadPath, nullptr},
    {"in place over a longer file", &kLonger, {.createError = EACCES}, FileError::None, &kRequest},
    // Refused before the first byte changes.
    {"in place, no room to reserve",
     &kEarlier,
     {.createError = EACCES, .reserveError = ENOSPC},
     FileError::DiskFull,
     &kEarlier},
    {"in place, room cannot be reserved and the device is full",
     &kEarlier,
     {.createError = EACCES, .reserveError = EOPNOTSUPP, .deviceFull = true},
     FileError::DiskFull,
     &kEarlier},
    {"in place, room cannot be reserved but is there",
     &kEarlier,
     {.createError = EACCES, .reserveError = EOPNOTSUPP},
     FileError::None,
     &kRequest},
    // A file already as long as the request needs no more room.
    {"in place over a longer file, room cannot be reserved, the device is full",
     &kLonger,
     {.createError = EACCES, .reserveError = EOPNOTSUPP, .deviceFull = true},
     FileError::None,
     &kRequest},
    // In place, a failure comes back although the file is already overwritten, or partly.
    {"in place, write-back lost",
     &kEarlier,
     {.createError = EACCES, .syncError = EIO},
     FileError::HardwareIo,
     &kRequest},
    {"in place, close reports the quota",
     &kEarlier,
     {.createError = EACCES, .closeError = EDQUOT},
     FileError::DiskFull,
     &kRequest},
    {"in place, the stick pulled part-way",
     &kEarlier,
     {.createError = EACCES, .room = 100, .writeError = EIO},
     FileError::HardwareIo,
     &kRequestCut},
    {"in place, the end of a longer file cannot be cut off",
     &kLonger,
     {.createError = EACCES, .truncateError = EIO},
     FileError::HardwareIo,
     &kLongerOverwritten},
};

// Where no file may be created beside it, an existing file is written in place (the same inode);
// any other refusal to create is reported.
TEST(FileReplacementTest, WritesInPlaceWhereNoFileMayBeCreated) {
    for (const CreateRefused& c : kCreateRefused) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        if (c.earlier != nullptr) {
            WriteBytes(path, *c.earlier);
        }
        const ino_t inode = InodeOf(path);
        ScriptedCalls calls(c.faults);

        EXPECT_EQ(ReplaceFile(path, kRequest, calls), c.expected);
        if (c.content != nullptr) {
            EXPECT_EQ(ReadBytes(path), *c.content);
        }
        if (c.earlier != nullptr) {
            EXPECT_EQ(InodeOf(path), inode);
        }
        EXPECT_EQ(Entries(dir.path()),
                  c.earlier != nullptr ? QStringList{"Licence.sac"} : QStringList{});
    }
}

// The exit code of a child that saves kRequest in place over path under a file-size limit smaller
// than a request.
int SaveInPlaceUnderFileSizeLimit(const QString& path) {
    constexpr rlim_t kLimit = 16384;
    const rlimit limit{kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 100;  // no FileError value
    }
    IgnoreFileSizeSignal();
    ScriptedCalls calls({.createError = EACCES});
    return static_cast<int>(ReplaceFile(path, kRequest, calls));
}

// The limit is known before anything is written: the earlier request stays whole, not cut to the
// limit.
TEST(FileReplacementDeathTest, InPlaceSaveOverTheFileSizeLimitKeepsTheEarlierFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    const Bytes earlier(kRequest.size(), 0x3C);
    WriteBytes(path, earlier);
    EXPECT_EXIT(std::_Exit(SaveInPlaceUnderFileSizeLimit(path)),
                testing::ExitedWithCode(static_cast<int>(FileError::SizeLimit)), "");
    EXPECT_EQ(ReadBytes(path), earlier);
}

// Real permissions: where the folder may not be written but the file may, the file is written in
// place; a file the user may not write is kept, although the folder would allow the rename.
TEST(FileReplacementTest, FollowsThePermissionsOfFolderAndFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    struct Case {
        mode_t folderMode;
        mode_t fileMode;
        FileError expected;
        const Bytes* content;
    };
    const Case cases[] = {
        {0500, 0600, FileError::None, &kRequest},
        {0700, 0444, FileError::AccessDenied, &kEarlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << "folder " << c.folderMode << ", file " << c.fileMode);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        WriteBytes(path, kEarlier);
        const QByteArray folder = QFile::encodeName(dir.path());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);

        FileCalls system;
        const FileError result = ReplaceFile(path, kRequest, system);
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(ReadBytes(path), *c.content);
        EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
    }
}

// The real calls; remembers the name of each file a save creates.
class RecordingCalls : public FileCalls {
public:
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) != 0) {
            created.push_back(QFile::decodeName(path));
        }
        return FileCalls::open(path, flags, mode);
    }
    QStringList created;
};

// The name a save of path gave its temporary file (gone after the save).
QString TemporaryNameOf(const QString& path) {
    RecordingCalls calls;
    EXPECT_EQ(ReplaceFile(path, kEarlier, calls), FileError::None);
    EXPECT_EQ(calls.created.size(), 1);
    return QFileInfo(calls.created.value(0)).fileName();
}

// Sets the last change of what is at path itself (a symlink not followed) to seconds ago.
void Age(const QString& path, int seconds) {
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What a killed save left, as the kill left it: the temporary file, full size, never renamed. The
// next save of the same file removes it once no save holds it and it has been left for minutes;
// everything else stays.
TEST(FileReplacementTest, NextSaveRemovesTheStaleTemporaryFilesOfItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    const QString stale = TemporaryNameOf(path);
    const QString held = TemporaryNameOf(path);
    const QString fresh = TemporaryNameOf(path);
    const QString link = TemporaryNameOf(path);
    const QString folder = TemporaryNameOf(path);
    const QString ofAnotherFile = TemporaryNameOf(dir.filePath("Other.sac"));
    ASSERT_TRUE(stale.startsWith(".Licence.sac.")) << stale.toStdString();
    constexpr int kTenMinutes = 600;
    for (const QString& name : {stale, held, fresh, ofAnotherFile}) {
        WriteBytes(dir.filePath(name), kRequest);
        if (name != fresh) {
            Age(dir.filePath(name), kTenMinutes);
        }
    }
    // The old way of naming them, and a name the user chose: not ours to remove.
    const QStringList notOurs = {"Licence.sac.Ab12Cd", ".Licence.sac.notes"};
    for (const QString& name : notOurs) {
        WriteBytes(dir.filePath(name), kRequest);
        Age(dir.filePath(name), kTenMinutes);
    }
    ASSERT_TRUE(QFile::link(dir.filePath(".Licence.sac.notes"), dir.filePath(link)));
    Age(dir.filePath(link), kTenMinutes);
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    Age(dir.filePath(folder), kTenMinutes);
    // A save under way in another process holds its file locked.
    const int holder =
        ::open(QFile::encodeName(dir.filePath(held)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    FileCalls system;
    ASSERT_EQ(ReplaceFile(path, kRequest, system), FileError::None);
    ::close(holder);

    QStringList expected =
        QStringList{"Licence.sac", "Other.sac", held, fresh, link, folder, ofAnotherFile} + notOurs;
    expected.sort();
    QStringList entries = Entries(dir.path());
    entries.sort();
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(ReadBytes(path), kRequest);
}

// A pulled disk may leave the only whole copy of a request in a save's temporary file: the file
// itself missing, emptied by a disk checker, or sharing the temporary's clusters on FAT (the same
// bytes under two names). Such a temporary stays, and is listed as left over; one beside a file
// that holds other bytes of its own goes.
TEST(FileReplacementTest, KeepsALeftOverSaveThatMayBeTheOnlyWholeCopy) {
    struct Case {
        const char* name;
        const Bytes* file;  // nullptr: no file
        bool kept;
    };
    const Bytes empty;
    const Case cases[] = {
        {"file missing", nullptr, true},
        {"file emptied", &empty, true},
        {"file with the same bytes", &kRequest, true},
        {"file with other bytes", &kEarlier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        const QString other = dir.filePath("Other.sac");
        const QString left = dir.filePath(TemporaryNameOf(path));
        ASSERT_TRUE(QFile::remove(path));
        WriteBytes(left, kRequest);
        Age(left, 600);
        if (c.file != nullptr) {
            WriteBytes(path, *c.file);
        }
        EXPECT_EQ(LeftOverSavesOf(path), QStringList{left});
        EXPECT_EQ(LeftOverSavesOf(other), QStringList{});

        FileCalls system;
        ASSERT_EQ(ReplaceFile(other, kRequest, system), FileError::None);
        EXPECT_TRUE(QFile::exists(left)) << "a save of another file touched it";
        if (c.file != nullptr) {
            ASSERT_EQ(ReplaceFile(path, kEarlier, system), FileError::None);
        }
        EXPECT_EQ(QFile::exists(left), c.kept);
        EXPECT_EQ(LeftOverSavesIn(dir.path()), c.kept ? QStringList{left} : QStringList{});
    }
}

// Only what no save holds now is left over.
TEST(FileReplacementTest, ASaveUnderWayIsNotLeftOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    const QString held = dir.filePath(TemporaryNameOf(path));
    WriteBytes(held, kRequest);
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(LeftOverSavesIn(dir.path()), QStringList{});
    EXPECT_EQ(LeftOverSavesOf(path), QStringList{});
    ::close(holder);
    EXPECT_EQ(LeftOverSavesIn(dir.path()), QStringList{held});
}

// Another user's file of such a name is not this user's to remove.
TEST(FileReplacementTest, StaleTemporaryFileOfAnotherUserStays) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    const QString theirs = TemporaryNameOf(path);
    WriteBytes(dir.filePath(theirs), kRequest);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(theirs)).constData(), kNobody, kNobody), 0);
    Age(dir.filePath(theirs), 600);

    FileCalls system;
    ASSERT_EQ(ReplaceFile(path, kRequest, system), FileError::None);
    EXPECT_TRUE(QFile::exists(dir.filePath(theirs)));
}

}  // namespace
}  // namespace tarnwick
