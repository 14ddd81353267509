#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "files/FileError.h"
#include "files/FileSizeSignal.h"
#include "request/RequestTable.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"

// A request file's save and read against Linux's own limits: the file-size limit and permission
// modes.

namespace tarnwick {
using tarnwick::test::Bytes;
using tarnwick::test::Entries;
using tarnwick::test::ReadBytes;
using tarnwick::test::WriteBytes;

namespace {

// The exit code of a child that saves a request under a file-size limit smaller than a request.
int SaveUnderFileSizeLimit(const QString& path) {
    constexpr rlim_t kLimit = 16000;
    const rlimit limit{kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 100;  // no FileError value
    }
    IgnoreFileSizeSignal();
    return static_cast<int>(WriteRequestFile(path, BuildRequestFile(RequestTable{})));
}

// Without the signal ignored, the kernel ends the program with SIGXFSZ part-way through the save.
TEST(RequestFileDeathTest, SaveOverTheFileSizeLimitReportsTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    EXPECT_EXIT(std::_Exit(SaveUnderFileSizeLimit(path)),
                testing::ExitedWithCode(static_cast<int>(FileError::SizeLimit)), "");
}

TEST(RequestFileTest, ReportsAccessDeniedWithoutPermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString earlierPath = locked + "/Licence.sac";
    const Bytes earlier(500, 0x3C);
    WriteBytes(earlierPath, earlier);
    ASSERT_EQ(::chmod(QFile::encodeName(earlierPath).constData(), 0200), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);

    EXPECT_EQ(ReadRequestFile(earlierPath).error, FileError::AccessDenied);
    EXPECT_EQ(WriteRequestFile(locked + "/New.sac", BuildRequestFile(RequestTable{})),
              FileError::AccessDenied);
    EXPECT_EQ(Entries(locked), QStringList{"Licence.sac"});

    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(earlierPath).constData(), 0600), 0);
    EXPECT_EQ(ReadBytes(earlierPath), earlier);
}

}  // namespace
}  // namespace tarnwick
