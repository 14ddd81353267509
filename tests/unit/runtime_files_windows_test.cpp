// Where setting.ini and the language files are found on Windows: the user's roaming folder over
// the administrator's over the defaults beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "app/core/RuntimeFiles.h"

using namespace tarnwick;

namespace {

// A file of a name no one else uses, written into each folder asked for and removed again: the
// user's real folders are the only ones the program looks in.
class RuntimeFilesTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const QString& path : written_) QFile::remove(path);
    }

    void write(const QString& folder, const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        const QString path = QDir(folder).filePath(name_);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
        written_ << path;
    }

    const QString name_ = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ini";
    QTemporaryDir program_;
    QStringList written_;
};

TEST_F(RuntimeFilesTest, TheUsersRoamingFolderComesBeforeTheProgramsDefaults) {
    const QStringList folders = RuntimeFileFolders(program_.path());
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.last(), program_.path());
    EXPECT_TRUE(folders.first().endsWith("/AppData/Roaming/Tarnwick", Qt::CaseInsensitive))
        << folders.first().toStdString();

    write(program_.path(), "defaults");
    EXPECT_EQ(LocateRuntimeFile(name_, folders), QDir(program_.path()).filePath(name_));
    write(folders.first(), "the user's");
    EXPECT_EQ(LocateRuntimeFile(name_, folders), QDir(folders.first()).filePath(name_));
}

}  // namespace
