// The request document: opening and saving name the file and mark the request written together,
// and a save that fails changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "requestfile/RequestDocument.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/FileBytes.h"

namespace tarnwick {
namespace {

using test::ReadBytes;

// Views the serial's characters, without the terminating null, as the raw bytes Request::add
// takes; the span points into the string literal itself.
std::span<const std::uint8_t> SerialBytes(const char* serial) {
    return {reinterpret_cast<const std::uint8_t*>(serial), std::strlen(serial)};
}

// Each test gets a fresh temporary folder and an empty document, and path() builds names inside
// that folder, so every file a test writes goes away with it.
class RequestDocumentTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir_.path()).filePath(name); }

    QTemporaryDir dir_;
    RequestDocument document_;
};

TEST_F(RequestDocumentTest, SaveAsWritesTheRequestAndNamesTheFile) {
    // Adding a record marks the document as changed, so the save below has a change to clear.
    document_.request().add(SerialBytes("TW-1"));
    ASSERT_TRUE(document_.hasUnsavedChanges());

    ASSERT_EQ(document_.saveAs(path("a.sac")), FileError::None);
    EXPECT_EQ(document_.path(), path("a.sac"));
    EXPECT_FALSE(document_.hasUnsavedChanges());
    // Only an open names the file the window shows.
    EXPECT_EQ(document_.openedPath(), QString());
    // The file on disk must be exactly what BuildRequestFile makes of the document's table, byte
    // for byte.
    const RequestImage expected = BuildRequestFile(document_.request().table());
    EXPECT_EQ(ReadBytes(path("a.sac")),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(RequestDocumentTest, AFailedSaveChangesNothing) {
    // A first successful save names a.sac, so the failed save below can be shown to leave that
    // name in place.
    ASSERT_EQ(document_.saveAs(path("a.sac")), FileError::None);
    document_.request().add(SerialBytes("TW-1"));

    // The subfolder does not exist, so this save fails; the document keeps its old path and its
    // unsaved mark, and no file appears at the new name.
    const QString nowhere = path("missing/b.sac");
    EXPECT_NE(document_.saveAs(nowhere), FileError::None);
    EXPECT_EQ(document_.path(), path("a.sac"));
    EXPECT_TRUE(document_.hasUnsavedChanges());
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(RequestDocumentTest, OpenTakesTheFileAndSaveWritesBackThere) {
    RequestDocument written;
    written.request().add(SerialBytes("TW-1"));
    ASSERT_EQ(written.saveAs(path("a.sac")), FileError::None);

    const RequestFileRead read = ReadRequestFile(path("a.sac"));
    ASSERT_EQ(read.outcome, RequestFileRead::Outcome::Accepted);
    // A pending change made before open is dropped: open replaces the table and clears the unsaved
    // mark, leaving only the one record read from the file.
    document_.request().add(SerialBytes("UNSAVED"));
    document_.open(read.table, path("a.sac"));
    EXPECT_EQ(document_.path(), path("a.sac"));
    EXPECT_EQ(document_.openedPath(), path("a.sac"));
    EXPECT_FALSE(document_.hasUnsavedChanges());
    EXPECT_EQ(document_.request().count(), 1);

    document_.request().add(SerialBytes("TW-2"));
    // save() takes no path and writes to the path open set, so a.sac now holds two records.
    ASSERT_EQ(document_.save(), FileError::None);
    EXPECT_EQ(ReadRequestFile(path("a.sac")).table.count(), 2);
    // Saved elsewhere, the document lives there; the file it was opened from stays named.
    ASSERT_EQ(document_.saveAs(path("b.sac")), FileError::None);
    EXPECT_EQ(document_.path(), path("b.sac"));
    EXPECT_EQ(document_.openedPath(), path("a.sac"));
}

}  // namespace
}  // namespace tarnwick
