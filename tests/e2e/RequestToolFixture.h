#pragma once

// The request tool run to its end on request files and serial lists it did not write: the files,
// the run and a look at what it wrote, for the cases every platform has and those of one.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <string>

#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"
#include "support/RunProcess.h"

namespace tarnwick {

inline constexpr int kToolTimeoutMs = 30000;

inline const QByteArray kTwoList =
    "serial,quorin_plus,dmra_arc4,roaming\r\nSN-0001,yes,no,no\r\nSN-0002,no,yes,0x82\r\n";

inline RequestImage ImageOf(const std::function<void(Request&)>& fill) {
    Request request;
    fill(request);
    return BuildRequestFile(request.table());
}

// The files the cases run on, written as the dialog's Generate writes them or from outside.
inline void WriteInputs(const QDir& dir) {
    const RequestImage two = ImageOf([](Request& r) {
        r.add(test::BytesOf("SN-0001"), {0x40, 0xFF, 0xFF});
        r.add(test::BytesOf("SN-0002"), {0xFF, 0x41, 0x82});
    });
    test::WriteBytes(dir.filePath("two.sac"), two);
    test::WriteBytes(dir.filePath("other.sac"), ImageOf([](Request& r) {
                         r.add(test::BytesOf("SN-0002"));
                         r.add(test::BytesOf("SN-0003"), {0xFF, 0xFF, 0x42});
                     }));
    test::WriteBytes(dir.filePath("big.sac"), ImageOf([](Request& r) {
                         for (int i = 0; i < kRequestCapacity - 1; ++i)
                             r.add(test::BytesOf("B-" + std::to_string(i)));
                     }));
    // The right size, a count of 0, and another program's magic.
    QByteArray foreign(kRequestFileSize, '\0');
    foreign.replace(0, 4, "PK\3\4");
    test::WriteBytes(dir.filePath("foreign.sac"), foreign);
    test::WriteBytes(dir.filePath("truncated.sac"), std::span(two).first(20000));
    RequestImage count = two;
    count[8] = 0xE9;
    count[9] = 0x03;
    test::WriteBytes(dir.filePath("count.sac"), count);
    test::WriteBytes(dir.filePath("two.csv"), kTwoList);
    test::WriteBytes(dir.filePath("bad.csv"), QByteArray("A\nA\n\nB,maybe\nC\n"));
    test::WriteBytes(dir.filePath("empty.csv"), QByteArray());
    test::WriteBytes(dir.filePath("header.csv"),
                     QByteArray("serial,quorin_plus,dmra_arc4,roaming\n"));
    ASSERT_TRUE(dir.mkdir("adir.csv"));
    // Names that hold what a message template holds.
    test::WriteBytes(dir.filePath("t%1.sac"), two);
    test::WriteBytes(dir.filePath("b%1.csv"), QByteArray("A\nA\n"));
    // Serials that differ only after a zero byte: the list shows both as "AB".
    test::WriteBytes(dir.filePath("zero.sac"), ImageOf([](Request& r) {
                         r.add(test::BytesOf(std::string("AB\0CD", 5)));
                         r.add(test::BytesOf(std::string("AB\0EF", 5)), {0x40, 0xFF, 0xFF});
                     }));
}

// The tool run to its end in dir, with input as its standard input.
inline test::ProcessRun Tool(const QDir& dir, const QStringList& arguments,
                             const QByteArray& input = {}) {
    test::RunOptions options;
    options.workingDirectory = dir.path();
    options.input = input;
    options.timeoutMs = kToolTimeoutMs;
    return test::RunProcess(QStringLiteral(TARNWICK_REQUEST_BIN), arguments, options);
}

// The request file at path, or an empty table after a failure.
inline RequestTable Opened(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    EXPECT_EQ(read.outcome, RequestFileStatus::Outcome::Accepted) << path.toStdString();
    return read.table;
}

}  // namespace tarnwick
