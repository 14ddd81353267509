#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "files/FileError.h"
#include "files/FileReplacement.h"
#include "files/SaveTemporary.h"
#include "files/windows/FileCalls.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"

namespace tarnwick {
using tarnwick::test::Entries;
using tarnwick::test::ReadBytes;
using tarnwick::test::WriteBytes;

namespace {

using tarnwick::test::Bytes;

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// Where the calls fail, each with its Windows error code; 0 for none.
struct Faults {
    DWORD createError = 0;          // creating the temporary file
    std::size_t room = kUnlimited;  // bytes written before writes fail with writeError
    DWORD writeError = 0;
    std::size_t mostPerWrite = kUnlimited;
    DWORD reserveError = 0;   // reserving room (ERROR_INVALID_PARAMETER: cannot be reserved)
    bool deviceFull = false;  // the free room looked up instead is none
    DWORD flushError = 0;     // the temporary's flush
    DWORD closeError = 0;     // the close still releases the handle, as CloseHandle does
    DWORD replaceError = 0;   // replacing an existing file
    bool replaceTakesTheOldFile = false;  // ... having removed the old file before failing
    DWORD moveError = 0;                  // moving the temporary to a new name
    DWORD lateFlushError = 0;             // the flush after the replace
    bool folderGoneOnFault = false;       // the disk goes away as the first fault strikes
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

// The real calls, made to fail where faults says: a full disk, a pulled stick, a request another
// program holds open, a network folder that drops.
class ScriptedCalls : public FileCalls {
public:
    explicit ScriptedCalls(const Faults& faults) : faults_(faults) {}

    HANDLE createFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) override {
        if (disposition == CREATE_NEW && faults_.createError != 0) {
            Fail(faults_.createError);
            return INVALID_HANDLE_VALUE;
        }
        return FileCalls::createFile(path, access, share, disposition, flags);
    }
    BOOL writeFile(HANDLE file, const void* data, DWORD size, DWORD* written) override {
        if (faults_.room == 0) {
            *written = 0;
            return Fail(faults_.writeError);
        }
        const auto most =
            static_cast<DWORD>(std::min<std::size_t>({size, faults_.room, faults_.mostPerWrite}));
        const BOOL wrote = FileCalls::writeFile(file, data, most, written);
        faults_.room -= std::min<std::size_t>(faults_.room, *written);
        return wrote;
    }
    BOOL setFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                            DWORD size) override {
        if (kind == FileAllocationInfo && faults_.reserveError != 0) {
            return Fail(faults_.reserveError);
        }
        return FileCalls::setFileInformation(file, kind, info, size);
    }
    BOOL getDiskFreeSpace(const wchar_t* folder, ULARGE_INTEGER* free) override {
        const BOOL looked = FileCalls::getDiskFreeSpace(folder, free);
        if (faults_.deviceFull) free->QuadPart = 0;
        return looked;
    }
    BOOL flushFileBuffers(HANDLE file) override {
        const DWORD error = replaced_ ? faults_.lateFlushError : faults_.flushError;
        return error != 0 ? Fail(error) : FileCalls::flushFileBuffers(file);
    }
    BOOL closeHandle(HANDLE file) override {
        const BOOL closed = FileCalls::closeHandle(file);
        return !replaced_ && faults_.closeError != 0 ? Fail(faults_.closeError) : closed;
    }
    BOOL replaceFile(const wchar_t* replaced, const wchar_t* replacement) override {
        if (faults_.replaceTakesTheOldFile) {
            FileCalls::deleteFile(replaced);
            return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        }
        if (faults_.replaceError != 0) {
            return Fail(faults_.replaceError);
        }
        replaced_ = true;
        return FileCalls::replaceFile(replaced, replacement);
    }
    BOOL moveFile(const wchar_t* from, const wchar_t* to, DWORD flags) override {
        if (faults_.moveError != 0) {
            return Fail(faults_.moveError);
        }
        replaced_ = true;
        return FileCalls::moveFile(from, to, flags);
    }
    DWORD getFileAttributes(const wchar_t* path) override {
        // A folder: its disk may have gone.
        if (gone_ && std::wstring(path).find(L".sac") == std::wstring::npos) {
            ::SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return INVALID_FILE_ATTRIBUTES;
        }
        return FileCalls::getFileAttributes(path);
    }

private:
    BOOL Fail(DWORD error) {
        gone_ = gone_ || faults_.folderGoneOnFault;
        ::SetLastError(error);
        return FALSE;
    }
    Faults faults_;
    bool replaced_ = false;
    bool gone_ = false;
};

struct FailedSave {
    const char* name;
    Faults faults;
    FileError expected;
};

const FailedSave kFailedSaves[] = {
    {"disk full at once", {.room = 0, .writeError = ERROR_DISK_FULL}, FileError::DiskFull},
    {"no room can be reserved", {.reserveError = ERROR_DISK_FULL}, FileError::DiskFull},
    {"room cannot be reserved and none is free",
     {.reserveError = ERROR_INVALID_PARAMETER, .deviceFull = true},
     FileError::DiskFull},
    {"stick fails after 16 bytes",
     {.room = 16, .writeError = ERROR_WRITE_FAULT},
     FileError::HardwareIo},
    {"network folder drops half-way",
     {.room = 16000, .writeError = ERROR_NETNAME_DELETED},
     FileError::NetworkLost},
    {"write-back lost", {.flushError = ERROR_IO_DEVICE}, FileError::HardwareIo},
    {"close fails", {.closeError = ERROR_IO_DEVICE}, FileError::HardwareIo},
    {"folder refuses new files", {.createError = ERROR_ACCESS_DENIED}, FileError::AccessDenied},
    {"request open in another program",
     {.replaceError = ERROR_SHARING_VIOLATION, .moveError = ERROR_SHARING_VIOLATION},
     FileError::SharingViolation},
    {"old file cannot be taken away",
     {.replaceError = ERROR_UNABLE_TO_REMOVE_REPLACED, .moveError = ERROR_ACCESS_DENIED},
     FileError::SharingViolation},
    {"pulled stick says it is full",
     {.room = 4096, .writeError = ERROR_DISK_FULL, .folderGoneOnFault = true},
     FileError::DiskRemoved},
    {"stick pulled at the flush",
     {.flushError = ERROR_DEVICE_NOT_CONNECTED, .folderGoneOnFault = true},
     FileError::DiskRemoved},
    {"stick pulled before the save began",
     {.createError = ERROR_NOT_READY, .folderGoneOnFault = true},
     FileError::DiskRemoved},
};

// Whatever fails before the replace, the earlier file stays byte for byte and nothing is left
// beside it; without an earlier file, nothing is there afterwards.
TEST(FileReplacementTest, FailedSaveKeepsTheEarlierFileAndLeavesNoTemporary) {
    for (const FailedSave& save : kFailedSaves) {
        for (const bool earlierFile : {true, false}) {
            // The earlier file's own failures need one; a new name's, none.
            if (!earlierFile && save.faults.replaceError != 0) continue;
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

TEST(FileReplacementTest, ReplacesWholeThroughShortWrites) {
    for (const bool earlierFile : {true, false}) {
        SCOPED_TRACE(testing::Message() << "earlier file " << earlierFile);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Licence.sac");
        if (earlierFile) WriteBytes(path, kEarlier);
        ScriptedCalls calls({.mostPerWrite = 1000});

        ASSERT_EQ(ReplaceFile(path, kRequest, calls), FileError::None);
        EXPECT_EQ(ReadBytes(path), kRequest);
        EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
    }
}

// The replace is flushed after it is made, so a failure there comes back although the new file is
// in place.
TEST(FileReplacementTest, FlushAfterTheReplaceIsChecked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    WriteBytes(path, kEarlier);
    ScriptedCalls calls({.lateFlushError = ERROR_IO_DEVICE});

    EXPECT_EQ(ReplaceFile(path, kRequest, calls), FileError::HardwareIo);
    EXPECT_EQ(ReadBytes(path), kRequest);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Licence.sac"});
}

// A replace that took the old file away but could not put the new one in its place leaves the
// new one under the temporary name: it is moved there now, or, where that fails too, kept, being
// the only copy, and named as left over.
TEST(FileReplacementTest, KeepsTheNewFileWhenTheReplaceLosesTheOldOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    WriteBytes(path, kEarlier);
    {
        ScriptedCalls calls({.replaceTakesTheOldFile = true});
        EXPECT_EQ(ReplaceFile(path, kRequest, calls), FileError::None);
        EXPECT_EQ(ReadBytes(path), kRequest);
    }
    ScriptedCalls calls({.replaceTakesTheOldFile = true, .moveError = ERROR_ACCESS_DENIED});
    EXPECT_EQ(ReplaceFile(path, kRequest, calls), FileError::AccessDenied);
    const QStringList left = LeftOverSavesOf(path);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(ReadBytes(left.first()), kRequest);
}

// What is not an ordinary file is refused before anything is written: a folder, a device name
// that Windows keeps whatever the folder, a read-only file.
TEST(FileReplacementTest, RefusesWhatIsNotAWritableFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = dir.filePath("kept.sac");
    WriteBytes(readOnly, kEarlier);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    struct Case {
        QString path;
        FileError expected;
    };
    const Case cases[] = {
        {dir.path(), FileError::IsFolder},
        {dir.filePath("NUL"), FileError::NotOrdinaryFile},
        {dir.filePath("com1.sac"), FileError::NotOrdinaryFile},
        {readOnly, FileError::AccessDenied},
        {dir.filePath("missing/Licence.sac"), FileError::BadPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ReplaceFile(c.path, kRequest), c.expected);
    }
    EXPECT_EQ(ReadBytes(readOnly), kEarlier);
    EXPECT_EQ(Entries(dir.path()), QStringList{"kept.sac"});
}

// Names Windows takes as text: Chinese, and paths longer than 260 characters.
TEST(FileReplacementTest, SavesUnderChineseAndLongPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chinese = dir.filePath(QStringLiteral("申请文件.sac"));
    QString deep = dir.path();
    while (deep.size() < 300) deep += QStringLiteral("/folder-of-forty-characters-for-depth");
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& path : {chinese, deep + QStringLiteral("/Licence.sac")}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(ReplaceFile(path, kRequest), FileError::None);
        EXPECT_EQ(ReadBytes(path), kRequest);
        EXPECT_EQ(ReplaceFile(path, kEarlier), FileError::None);
        EXPECT_EQ(ReadBytes(path), kEarlier);
    }
}

}  // namespace
}  // namespace tarnwick
