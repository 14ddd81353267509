// Which check refuses a file, the same whether the whole file is read (Open) or only its size and
// header (the tool's check).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"
#include "support/RecordBytes.h"

namespace tarnwick {
namespace {

using test::Bytes;
using Outcome = RequestFileStatus::Outcome;

// Builds a valid file image with two records, the starting point that each case below alters.
Bytes TwoRecordRequest() {
    RequestTable table;
    table.append(test::RecordOf("751TQA1234"));
    table.append(test::RecordOf("ZX-0009"));
    const RequestImage image = BuildRequestFile(table);
    return Bytes(image.begin(), image.end());
}

TEST(RequestFileRefusalTest, EachCheckIsNamedAndFileReadAndHeaderCheckAgree) {
    // Each case pairs a change to the valid image with the refusal expected and, for an accepted
    // file, the record count the header check reports. Bytes 8-9 hold the count low byte first:
    // 0xE8, 0x03 is 1000, which is accepted, and 0xE9, 0x03 is 1001, which is refused.
    const struct {
        const char* name;
        void (*change)(Bytes&);
        RequestFileRefusal refusal;
        std::uint16_t count;  // when accepted
    } cases[] = {
        {"as written", [](Bytes&) {}, RequestFileRefusal::None, 2},
        {"count 1000", [](Bytes& b) { b[8] = 0xE8, b[9] = 0x03; }, RequestFileRefusal::None, 1000},
        {"empty", [](Bytes& b) { b.clear(); }, RequestFileRefusal::Size, 0},
        {"header only", [](Bytes& b) { b.resize(16); }, RequestFileRefusal::Size, 0},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, RequestFileRefusal::Size, 0},
        {"one byte long", [](Bytes& b) { b.push_back(0); }, RequestFileRefusal::Size, 0},
        {"count 1001", [](Bytes& b) { b[8] = 0xE9, b[9] = 0x03; }, RequestFileRefusal::Count, 0},
        {"magic in lower case", [](Bytes& b) { b[0] = 's'; }, RequestFileRefusal::Magic, 0},
        {"no terminator", [](Bytes& b) { b[6] = 'X'; }, RequestFileRefusal::Magic, 0},
        // The checks run in order: size, count, magic.
        {"foreign and short", [](Bytes& b) { b.assign(100, 0x41); }, RequestFileRefusal::Size, 0},
        {"count and magic wrong", [](Bytes& b) { b[0] = 0, b[9] = 0xFF; },
         RequestFileRefusal::Count, 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("candidate.sac");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh image and rewrites the same path, so nothing from an
        // earlier case carries over.
        Bytes bytes = TwoRecordRequest();
        c.change(bytes);
        test::WriteBytes(path, bytes);
        // Any refusal, whichever check makes it, maps to Rejected; only None maps to Accepted.
        const Outcome expected =
            c.refusal == RequestFileRefusal::None ? Outcome::Accepted : Outcome::Rejected;

        // Four routes must agree: the in-memory refusal check, the validity test, the full read
        // from disk and the size-and-header check.
        EXPECT_EQ(RequestFileRefusalOf(bytes.size(), bytes), c.refusal);
        EXPECT_EQ(IsValidRequestFile(bytes), c.refusal == RequestFileRefusal::None);
        const RequestFileRead read = ReadRequestFile(path);
        EXPECT_EQ(read.outcome, expected);
        EXPECT_EQ(read.refusal, c.refusal);
        const RequestFileCheck check = CheckRequestFile(path);
        EXPECT_EQ(check.outcome, expected);
        EXPECT_EQ(check.refusal, c.refusal);
        // Refused cases expect a count of 0, so the header check reports no records when it
        // rejects.
        EXPECT_EQ(check.count, c.count);
    }
}

TEST(RequestFileRefusalTest, WhatIsNotAFileAndWhatCannotBeReadAreToldApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("pipe.sac");
    // The FIFO and the temporary folder itself both exist but are not ordinary files, so each is
    // refused for that reason and not read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ReadRequestFile(path).refusal, RequestFileRefusal::NotOrdinaryFile);
        EXPECT_EQ(CheckRequestFile(path).refusal, RequestFileRefusal::NotOrdinaryFile);
    }
    // A missing file is a failure carrying a file error, not a refusal, so its refusal stays None.
    const RequestFileCheck missing = CheckRequestFile(dir.filePath("missing.sac"));
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.error, FileError::FileNotFound);
    EXPECT_EQ(missing.refusal, RequestFileRefusal::None);
}

TEST(RequestFileRefusalTest, EveryRefusalHasItsOwnText) {
    const RequestFileRefusal refusals[] = {RequestFileRefusal::NotOrdinaryFile,
                                           RequestFileRefusal::Size, RequestFileRefusal::Count,
                                           RequestFileRefusal::Magic};
    std::vector<std::string> texts;
    for (const RequestFileRefusal refusal : refusals)
        texts.emplace_back(RequestFileRefusalText(refusal));
    // The size text names 32016, the one accepted length: a 16-byte header plus 1000 records of 32
    // bytes.
    EXPECT_EQ(texts, (std::vector<std::string>{"not an ordinary file", "not 32016 bytes long",
                                               "record count above 1000",
                                               "no request file magic at offsets 0-7"}));
}

}  // namespace
}  // namespace tarnwick
