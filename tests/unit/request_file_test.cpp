/*
 * These tests build request images from tables, alter them byte by byte, and check that
 * validation, the full read from disk and the size-and-header check accept or refuse the same
 * files for the same reason. Other tests round-trip tables through BuildRequestFile,
 * RequestTableOf, WriteRequestFile and ReadRequestFile. They check the little-endian count in
 * bytes 8-9, the zeroed reserved bytes 10-15, and all 1000 slots after the header. The last tests
 * cover files that are not ordinary, missing files, bad paths and the text shown for each
 * FileError. Each test that touches the disk works inside its own temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "files/FileError.h"
#include "request/FeatureSelection.h"
#include "request/RequestTable.h"
#include "request/SerialRecord.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/FileBytes.h"
#include "support/RecordBytes.h"
#include "support/SpecialFiles.h"

namespace tarnwick {
using tarnwick::test::Bytes;
using tarnwick::test::Entries;
using tarnwick::test::ReadBytes;
using tarnwick::test::RecordOf;
using tarnwick::test::WriteBytes;

namespace {

using Outcome = RequestFileRead::Outcome;

// The eight magic bytes that open every generated file, used here to build valid images by hand.
constexpr std::uint8_t kMagic[] = {0x53, 0x00, 0x41, 0x00, 0x43, 0x00, 0x00, 0x00};

// A request of three records as Generate File writes it.
Bytes ThreeRecordRequest() {
    RequestTable table;
    for (const char* serial : {"751TQA1234", "751TQA1235", "ZX-0009"}) {
        table.append(RecordOf(serial));
    }
    const RequestImage image = BuildRequestFile(table);
    return Bytes(image.begin(), image.end());
}

// Writes the record count into bytes 8-9, low byte first; for 300, which is 0x12C, b[8] becomes
// 0x2C and b[9] becomes 0x01.
void SetCount(Bytes& b, unsigned count) {
    b[8] = static_cast<std::uint8_t>(count);
    b[9] = static_cast<std::uint8_t>(count >> 8);
}

// Short names keep the candidate table below readable.
constexpr auto kNone = RequestFileRefusal::None;
constexpr auto kSize = RequestFileRefusal::Size;
constexpr auto kCount = RequestFileRefusal::Count;
constexpr auto kMagicRefused = RequestFileRefusal::Magic;

// One altered file: a name for the trace, a change applied to a valid three-record image, and the
// refusal that every route must report.
struct Candidate {
    const char* name;
    void (*change)(Bytes&);
    RequestFileRefusal refusal;
    std::uint16_t count;  // the records a header check finds when it accepts
};

// The cases sit at the edge of each check. Counts 0 and 1000 pass and 1001 fails. A change to any
// byte in 0-7 fails the magic check. Any length but 32016 fails the size check. Bytes 10-15 are
// not checked at all.
const Candidate kCandidates[] = {
    {"three records as written", [](Bytes&) {}, kNone, 3},
    {"count 0", [](Bytes& b) { SetCount(b, 0); }, kNone, 0},
    {"count 1000", [](Bytes& b) { SetCount(b, 1000); }, kNone, 1000},
    {"reserved bytes set", [](Bytes& b) { std::fill(b.begin() + 10, b.begin() + 16, 0xA5); }, kNone,
     3},
    {"count 1001", [](Bytes& b) { SetCount(b, 1001); }, kCount, 0},
    {"count 0xFFFF", [](Bytes& b) { SetCount(b, 0xFFFF); }, kCount, 0},
    {"magic in lower case", [](Bytes& b) { std::copy_n("s\0a\0c", 5, b.begin()); }, kMagicRefused,
     0},
    {"one letter of the magic in lower case", [](Bytes& b) { b[2] = 'a'; }, kMagicRefused, 0},
    {"a further character where the terminator belongs", [](Bytes& b) { b[6] = 'X'; },
     kMagicRefused, 0},
    {"terminator's high byte set", [](Bytes& b) { b[7] = 0x01; }, kMagicRefused, 0},
    {"magic as 8-bit text", [](Bytes& b) { std::copy_n("SAC\0\0\0\0", 8, b.begin()); },
     kMagicRefused, 0},
    {"empty", [](Bytes& b) { b.clear(); }, kSize, 0},
    {"header only", [](Bytes& b) { b.resize(16); }, kSize, 0},
    {"one byte short", [](Bytes& b) { b.resize(32015); }, kSize, 0},
    {"one byte long", [](Bytes& b) { b.push_back(0); }, kSize, 0},
    {"twice as long", [](Bytes& b) { b.resize(2 * kRequestFileSize); }, kSize, 0},
    // The checks run in order: size, count, magic.
    {"foreign and short", [](Bytes& b) { b.assign(100, 0x41); }, kSize, 0},
    {"count and magic wrong", [](Bytes& b) { b[0] = 0, b[9] = 0xFF; }, kCount, 0},
};

// Validation, the read from disk (Open) and the check of size and header alone (the tool's check)
// agree on every candidate and name the same refusal; an accepted file is read byte for byte.
TEST(RequestFileTest, AcceptsOnlyRequestFilesAndNamesTheRefusalHoweverChecked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("candidate.sac");
    for (const Candidate& candidate : kCandidates) {
        SCOPED_TRACE(candidate.name);
        // A fresh image for each case, so one case's change never leaks into the next.
        Bytes bytes = ThreeRecordRequest();
        candidate.change(bytes);
        const bool accepted = candidate.refusal == kNone;
        const Outcome expected = accepted ? Outcome::Accepted : Outcome::Rejected;
        EXPECT_EQ(IsValidRequestFile(bytes), accepted);
        EXPECT_EQ(RequestFileRefusalOf(bytes.size(), bytes), candidate.refusal);

        WriteBytes(path, bytes);
        const RequestFileRead read = ReadRequestFile(path);
        EXPECT_EQ(read.outcome, expected);
        EXPECT_EQ(read.refusal, candidate.refusal);
        // A refused file is still read without an I/O error, because refusal and error are
        // separate fields.
        EXPECT_EQ(read.error, FileError::None);
        if (accepted) {
            EXPECT_EQ(read.table.count(), candidate.count);
            // Rebuilding from the table read must reproduce every byte after the 16-byte header.
            // The header is left out of the comparison because one case sets reserved bytes that a
            // rebuild writes as zero.
            const RequestImage slots = BuildRequestFile(read.table);
            EXPECT_TRUE(std::equal(slots.begin() + kRequestHeaderSize, slots.end(),
                                   bytes.begin() + kRequestHeaderSize, bytes.end()));
        }
        // The check reads only the size and the header, yet must report the same outcome, refusal
        // and count as the full read.
        const RequestFileCheck check = CheckRequestFile(path);
        EXPECT_EQ(check.outcome, expected);
        EXPECT_EQ(check.refusal, candidate.refusal);
        EXPECT_EQ(check.count, candidate.count);
    }
}

// A FIFO without a writer would block a plain read for ever.
TEST(RequestFileTest, RefusesWhatIsNotARegularFileWithoutReadingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that carries the request file's extension, so the name alone cannot decide the
    // outcome.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.sac"));
    QStringList paths = {dir.filePath("folder.sac")};
    // A FIFO is added only where the platform has them; the folder case runs everywhere.
    if (const QString fifo = dir.filePath("pipe.sac"); test::HasFifos()) {
        ASSERT_TRUE(test::MakeFifo(QFile::encodeName(fifo).toStdString()));
        paths.append(fifo);
    }
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const RequestFileRead read = ReadRequestFile(path);
        EXPECT_EQ(read.outcome, Outcome::Rejected);
        EXPECT_EQ(read.refusal, RequestFileRefusal::NotOrdinaryFile);
        EXPECT_EQ(CheckRequestFile(path).refusal, RequestFileRefusal::NotOrdinaryFile);
    }
}

TEST(RequestFileTest, ACheckTellsAMissingFileFromARefusedOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file yields Failed with FileNotFound, and no refusal.
    const RequestFileCheck missing = CheckRequestFile(dir.filePath("missing.sac"));
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.error, FileError::FileNotFound);
    EXPECT_EQ(missing.refusal, RequestFileRefusal::None);
}

TEST(RequestFileTest, EveryRefusalHasItsOwnText) {
    const RequestFileRefusal refusals[] = {RequestFileRefusal::NotOrdinaryFile,
                                           RequestFileRefusal::Size, RequestFileRefusal::Count,
                                           RequestFileRefusal::Magic};
    std::vector<std::string> texts;
    for (const RequestFileRefusal refusal : refusals)
        texts.emplace_back(RequestFileRefusalText(refusal));
    EXPECT_EQ(texts, (std::vector<std::string>{"not an ordinary file", "not 32016 bytes long",
                                               "record count above 1000",
                                               "no request file magic at offsets 0-7"}));
}

// Open then Generate: the count and all 1000 slots come back as they were, and a record added in
// between lands after the count, which grows in bytes 8-9.
TEST(RequestFileTest, OpenThenGenerateCarriesTheCountAndAllSlots) {
    // Fills the file with a pattern that changes along its length. The i / 251 term makes bytes
    // 256 apart differ, so a slot that is moved or dropped would show.
    Bytes source(kRequestFileSize);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    // Overwrites the header with the magic, a count of 300 and zero reserved bytes. This makes a
    // valid file whose slots above the count still hold pattern bytes.
    std::copy(std::begin(kMagic), std::end(kMagic), source.begin());
    SetCount(source, 300);
    std::fill(source.begin() + 10, source.begin() + kRequestHeaderSize, 0);

    RequestTable table = RequestTableOf(
        std::span<const std::uint8_t, kRequestFileSize>(source.data(), source.size()));
    EXPECT_EQ(table.count(), 300);
    // The last byte of slot 999 is the file's last byte: 16 + 1000 × 32 = 32016.
    EXPECT_EQ(table.slots()[999][31], source[kRequestFileSize - 1]);
    const RequestImage copy = BuildRequestFile(table);
    // Rebuilding gives the source back exactly, including the slots past the count.
    EXPECT_TRUE(std::ranges::equal(copy, source));

    const SerialRecord added = RecordOf("ADDED");
    // The new record goes to slot 300, just after the 300 counted ones. The count becomes 301,
    // which is 0x012D and is written as 0x2D then 0x01.
    EXPECT_TRUE(table.append(added));
    const RequestImage grown = BuildRequestFile(table);
    EXPECT_EQ(grown[8], 0x2D);
    EXPECT_EQ(grown[9], 0x01);
    EXPECT_TRUE(std::equal(added.begin(), added.end(),
                           grown.begin() + kRequestHeaderSize + 300 * kRecordSize));
}

TEST(RequestFileTest, AFullTableWritesItsCountLittleEndian) {
    RequestTable table;
    // append returns false once the table is full, so the loop stops at 1000 records. 1000 is
    // 0x03E8, written low byte first.
    while (table.append(RecordOf("X"))) {
    }
    const RequestImage file = BuildRequestFile(table);
    EXPECT_EQ(file[8], 0xE8);
    EXPECT_EQ(file[9], 0x03);
}

TEST(RequestFileTest, GenerateOfAnEmptyTableIsMagicCountZeroAndZeroSlots) {
    // An empty table gives the magic, a count of zero and zero bytes everywhere after.
    RequestImage expected{};
    std::copy(std::begin(kMagic), std::end(kMagic), expected.begin());
    EXPECT_EQ(BuildRequestFile(RequestTable{}), expected);
}

// An opened file's reserved bytes do not reach the generated file.
TEST(RequestFileTest, GenerateBuildsTheHeaderFromMagicAndCountOnly) {
    Bytes opened = ThreeRecordRequest();
    // Sets reserved bytes 10-15 in the opened file. Generation must write zeros there while
    // copying bytes 0-9 and every slot unchanged.
    std::fill(opened.begin() + 10, opened.begin() + 16, 0xA5);
    const RequestTable table = RequestTableOf(
        std::span<const std::uint8_t, kRequestFileSize>(opened.data(), opened.size()));

    const RequestImage generated = BuildRequestFile(table);
    EXPECT_TRUE(std::equal(generated.begin(), generated.begin() + 10, opened.begin()));
    EXPECT_TRUE(std::all_of(generated.begin() + 10, generated.begin() + 16,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(generated.begin() + 16, generated.end(), opened.begin() + 16));
}

// Generate over a longer earlier file, then Open: the same count and all 1000 slots come back,
// also a slot above the count that keeps old bytes after a Delete.
TEST(RequestFileTest, GenerateThenOpenGivesBackTheTable) {
    RequestTable table;
    for (const char* serial : {"A1", "B22", "C333", "D4444"}) {
        table.append(RecordOf(serial));
    }
    // After the store and the Delete the count is 3, yet slot 3 still holds a record's bytes,
    // which the round trip must keep.
    table.store(2, WithFeatures(table.slots()[2], {true, false, true}));
    table.remove(1);
    ASSERT_EQ(table.count(), 3);
    ASSERT_NE(table.slots()[3], SerialRecord{});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Licence.sac");
    // Starts from a 40000-byte file, longer than a request. The write must leave exactly 32016
    // bytes, with none of the old tail remaining.
    WriteBytes(path, Bytes(40000, 0x5A));
    ASSERT_EQ(WriteRequestFile(path, BuildRequestFile(table)), FileError::None);
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(kRequestFileSize));

    const RequestFileRead read = ReadRequestFile(path);
    ASSERT_EQ(read.outcome, Outcome::Accepted);
    const RequestTable& opened = read.table;
    EXPECT_EQ(opened.count(), table.count());
    // All 1000 slots must match, including slot 3 above the count.
    EXPECT_TRUE(std::ranges::equal(opened.slots(), table.slots()));
}

TEST(RequestFileTest, ReportsTheCauseOfFailedOpensAndWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath("notes.txt");
    // A plain file used below as if it were a folder makes the read report BadPath, not
    // FileNotFound.
    WriteBytes(plainFile, Bytes(10, 0x41));
    const RequestImage request = BuildRequestFile(RequestTable{});

    const RequestFileRead missing = ReadRequestFile(dir.filePath("missing.sac"));
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.error, FileError::FileNotFound);
    EXPECT_EQ(ReadRequestFile(plainFile + "/Licence.sac").error, FileError::BadPath);
    // A folder that is gone is a wrong path, not a missing file.
    EXPECT_EQ(WriteRequestFile(dir.filePath("missing/Licence.sac"), request), FileError::BadPath);
}

TEST(RequestFileTest, ErrorTextsNameTheFile) {
    // Each text puts the given name where the message refers to the file.
    const QString name = "/home/ann/Licence.sac";
    const std::pair<FileError, const char*> cases[] = {
        {FileError::None, "No error occurred."},
        {FileError::Generic, "An unknown error occurred while accessing /home/ann/Licence.sac."},
        {FileError::FileNotFound, "/home/ann/Licence.sac was not found."},
        {FileError::BadPath, "/home/ann/Licence.sac contains an invalid path."},
        {FileError::TooManyOpenFiles,
         "/home/ann/Licence.sac could not be opened because there are too many open files."},
        {FileError::AccessDenied, "Access to /home/ann/Licence.sac was denied."},
        {FileError::InvalidFileHandle,
         "An invalid file handle was associated with /home/ann/Licence.sac."},
        {FileError::RemoveCurrentFolder,
         "/home/ann/Licence.sac could not be removed because it is the current directory."},
        {FileError::FolderFull,
         "/home/ann/Licence.sac could not be created because the directory is full."},
        {FileError::SeekFailed, "Seek failed on /home/ann/Licence.sac"},
        {FileError::HardwareIo,
         "A hardware I/O error was reported while accessing /home/ann/Licence.sac."},
        {FileError::SharingViolation,
         "A sharing violation occurred while accessing /home/ann/Licence.sac."},
        {FileError::LockingViolation,
         "A locking violation occurred while accessing /home/ann/Licence.sac."},
        {FileError::DiskFull, "Disk full while accessing /home/ann/Licence.sac."},
        {FileError::EndOfFile, "An attempt was made to access /home/ann/Licence.sac past its end."},
        {FileError::NotOrdinaryFile,
         "/home/ann/Licence.sac is not an ordinary file but a device, a pipe or a socket. Choose "
         "an ordinary file."},
        {FileError::IsFolder, "/home/ann/Licence.sac is a folder. Choose a file."},
        {FileError::ReadOnlyFileSystem,
         "/home/ann/Licence.sac is on a file system that is mounted read-only."},
        {FileError::NoDevice,
         "/home/ann/Licence.sac leads to no device: nothing is connected there, or there is no "
         "terminal."},
        {FileError::SizeLimit,
         "/home/ann/Licence.sac cannot be written whole: it would pass the largest file size this "
         "session may write (ulimit -f)."},
        {FileError::NameNotText,
         "The name /home/ann/Licence.sac holds bytes that are not text in this computer's "
         "character set, and could lead to another file. Rename the file, then try again."},
    };
    // The expected texts are plain ASCII, so reading them as Latin-1 gives the same characters.
    for (const auto& [cause, text] : cases) {
        EXPECT_EQ(FileErrorText(cause, name), QString::fromLatin1(text));
    }
    // A name that itself looks like a placeholder is shown as it is.
    EXPECT_EQ(FileErrorText(FileError::DiskFull, "/tmp/%2 100%1.sac"),
              "Disk full while accessing /tmp/%2 100%1.sac.");
}

}  // namespace
}  // namespace tarnwick
