// The request tool as a user runs it: each command's output and exit statuses, with real
// processes on request files and serial lists the tool did not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"
#include "support/RunProcess.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;
using test::ReadBytes;
using test::RunOptions;
using test::RunProcess;
using test::WriteBytes;

constexpr int kToolTimeoutMs = 30000;

const QByteArray kTwoList =
    "serial,quorin_plus,dmra_arc4,roaming\r\nSN-0001,yes,no,no\r\nSN-0002,no,yes,0x82\r\n";

RequestImage ImageOf(const std::function<void(Request&)>& fill) {
    Request request;
    fill(request);
    return BuildRequestFile(request.table());
}

// The files the cases run on, written as the dialog's Generate writes them or from outside.
void WriteInputs(const QDir& dir) {
    const RequestImage two = ImageOf([](Request& r) {
        r.add(BytesOf("SN-0001"), {0x40, 0xFF, 0xFF});
        r.add(BytesOf("SN-0002"), {0xFF, 0x41, 0x82});
    });
    WriteBytes(dir.filePath("two.sac"), two);
    WriteBytes(dir.filePath("other.sac"), ImageOf([](Request& r) {
                   r.add(BytesOf("SN-0002"));
                   r.add(BytesOf("SN-0003"), {0xFF, 0xFF, 0x42});
               }));
    WriteBytes(dir.filePath("big.sac"), ImageOf([](Request& r) {
                   for (int i = 0; i < kRequestCapacity - 1; ++i)
                       r.add(BytesOf("B-" + std::to_string(i)));
               }));
    // The right size, a count of 0, and another program's magic.
    QByteArray foreign(kRequestFileSize, '\0');
    foreign.replace(0, 4, "PK\3\4");
    WriteBytes(dir.filePath("foreign.sac"), foreign);
    WriteBytes(dir.filePath("truncated.sac"), std::span(two).first(20000));
    RequestImage count = two;
    count[8] = 0xE9;
    count[9] = 0x03;
    WriteBytes(dir.filePath("count.sac"), count);
    WriteBytes(dir.filePath("two.csv"), kTwoList);
    WriteBytes(dir.filePath("bad.csv"), QByteArray("A\nA\n\nB,maybe\nC\n"));
    WriteBytes(dir.filePath("empty.csv"), QByteArray());
    WriteBytes(dir.filePath("header.csv"), QByteArray("serial,quorin_plus,dmra_arc4,roaming\n"));
    ASSERT_TRUE(dir.mkdir("adir.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.sac")).constData(), 0600), 0);
    // Names that hold what a message template holds.
    WriteBytes(dir.filePath("t%1.sac"), two);
    WriteBytes(dir.filePath("b%1.csv"), QByteArray("A\nA\n"));
    // Serials that differ only after a zero byte: the list shows both as "AB".
    WriteBytes(dir.filePath("zero.sac"), ImageOf([](Request& r) {
                   r.add(BytesOf(std::string("AB\0CD", 5)));
                   r.add(BytesOf(std::string("AB\0EF", 5)), {0x40, 0xFF, 0xFF});
               }));
}

// The tool run to its end in dir, with input as its standard input.
ProcessRun Tool(const QDir& dir, const QStringList& arguments, const QByteArray& input = {}) {
    RunOptions options;
    options.workingDirectory = dir.path();
    options.input = input;
    options.timeoutMs = kToolTimeoutMs;
    return RunProcess(QStringLiteral(TARNWICK_REQUEST_BIN), arguments, options);
}

// The request file at path, or an empty table after a failure.
RequestTable Opened(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    EXPECT_EQ(read.outcome, RequestFileStatus::Outcome::Accepted) << path.toStdString();
    return read.table;
}

TEST(RequestToolTest, EachCommandEndsWithItsExitStatus) {
    const struct {
        const char* name;
        QStringList arguments;
        int status;
        QString out;  // a part of the standard output; empty: there is none
        QString err;  // a part of the standard error; empty: there is none
        std::function<void(const QDir&)> after = [](const QDir&) {};
        QByteArray input = {};
    } cases[] = {
        {"show", {"show", "two.sac"}, 0, "  2  SN-0002        no           yes         0x82\n", ""},
        {"show a foreign file",
         {"show", "foreign.sac"},
         2,
         "",
         "foreign.sac: refused: no request file magic at offsets 0-7\n"},
        {"show a truncated file",
         {"show", "truncated.sac"},
         2,
         "",
         "truncated.sac: refused: not 32016 bytes long\n"},
        {"show a missing file", {"show", "missing.sac"}, 2, "", "missing.sac was not found."},
        {"export to stdout", {"export", "two.sac"}, 0, QString::fromUtf8(kTwoList), ""},
        {"export of a count above 1000",
         {"export", "count.sac"},
         2,
         "",
         "count.sac: refused: record count above 1000\n"},
        {"export to a file",
         {"export", "two.sac", "-o", "out.csv"},
         0,
         "",
         "",
         [](const QDir& d) {
             EXPECT_EQ(ReadBytes(d.filePath("out.csv")), BytesOf(kTwoList.toStdString()));
         }},
        {"export over an existing file",
         {"export", "two.sac", "-o", "bad.csv"},
         3,
         "",
         "bad.csv exists; --force replaces it\n",
         [](const QDir& d) {
             EXPECT_EQ(ReadBytes(d.filePath("bad.csv")), BytesOf("A\nA\n\nB,maybe\nC\n"));
         }},
        {"export --force replaces it",
         {"export", "two.sac", "--force", "-o", "bad.csv"},
         0,
         "",
         "",
         [](const QDir& d) {
             EXPECT_EQ(ReadBytes(d.filePath("bad.csv")), BytesOf(kTwoList.toStdString()));
         }},
        {"names with a percent sign", {"check", "t%1.sac"}, 0, "t%1.sac: ok, 2 records\n", ""},
        {"refused lines of a list named with a percent sign",
         {"create", "-o", "o%1.sac", "b%1.csv"},
         1,
         "",
         "b%1.csv:2: already in the list\n"},
        {"create names its output as given",
         {"create", "-o", "o%1.sac", "-"},
         0,
         "o%1.sac: 1 records written\n",
         "",
         [](const QDir&) {},
         "A\n"},
        {"merge keeps serials that differ after a zero byte",
         {"merge", "-o", "merged.sac", "zero.sac"},
         0,
         "merged.sac: 2 records written\n",
         "",
         [](const QDir& d) {
             const RequestTable zero = Opened(d.filePath("zero.sac"));
             const RequestTable merged = Opened(d.filePath("merged.sac"));
             ASSERT_EQ(merged.count(), 2);
             EXPECT_EQ(merged.records()[0], zero.records()[0]);
             EXPECT_EQ(merged.records()[1], zero.records()[1]);
         }},
        {"check of request files",
         {"check", "two.sac", "big.sac"},
         0,
         "two.sac: ok, 2 records\nbig.sac: ok, 999 records\n",
         ""},
        {"check of files that are none",
         {"check", "two.sac", "foreign.sac", "truncated.sac", "count.sac", "fifo.sac",
          "missing.sac"},
         1,
         "two.sac: ok, 2 records\n"
         "foreign.sac: refused: no request file magic at offsets 0-7\n"
         "truncated.sac: refused: not 32016 bytes long\n"
         "count.sac: refused: record count above 1000\n"
         "fifo.sac: refused: not an ordinary file\n"
         "missing.sac: refused: missing.sac was not found.\n",
         ""},
        {"create gives the request the list came from",
         {"create", "-o", "new.sac", "two.csv"},
         0,
         "new.sac: 2 records written\n",
         "",
         [](const QDir& d) {
             EXPECT_EQ(ReadBytes(d.filePath("new.sac")), ReadBytes(d.filePath("two.sac")));
         }},
        {"create from standard input",
         {"create", "--output=new.sac", "-"},
         0,
         "new.sac: 3 records written\n",
         "",
         [](const QDir& d) { EXPECT_EQ(Opened(d.filePath("new.sac")).count(), 3); },
         "X\nY,yes\nZ\n"},
        {"create with refused lines writes nothing",
         {"create", "-o", "new.sac", "bad.csv", "two.csv", "-"},
         1,
         "",
         "bad.csv:2: already in the list\n"
         "bad.csv:4: a feature value other than yes, no, true, false, 1, 0 or 0xNN\n"
         "stdin:1: already in the list\n",
         [](const QDir& d) { EXPECT_FALSE(d.exists("new.sac")); },
         "SN-0001\n"},
        {"create over an existing file",
         {"create", "-o", "two.sac", "bad.csv"},
         3,
         "",
         "two.sac exists; --force replaces it\n",
         [](const QDir& d) { EXPECT_EQ(Opened(d.filePath("two.sac")).count(), 2); }},
        {"create --force replaces it",
         {"create", "--force", "-o", "two.sac", "-"},
         0,
         "two.sac: 1 records written\n",
         "",
         [](const QDir& d) { EXPECT_EQ(Opened(d.filePath("two.sac")).count(), 1); },
         "ONLY\n"},
        {"create from lists that hold no serial numbers",
         {"create", "-o", "new.sac", "empty.csv", "header.csv", "two.csv"},
         1,
         "",
         "empty.csv: the list holds no serial numbers\n"
         "header.csv: the list holds no serial numbers\n",
         [](const QDir& d) { EXPECT_FALSE(d.exists("new.sac")); }},
        {"create from a folder",
         {"create", "-o", "new.sac", "adir.csv"},
         2,
         "",
         "adir.csv is a folder."},
        {"create from a missing list",
         {"create", "-o", "new.sac", "missing.csv", "two.csv"},
         2,
         "",
         "missing.csv was not found.\n",
         [](const QDir& d) { EXPECT_FALSE(d.exists("new.sac")); }},
        {"merge drops serials already taken",
         {"merge", "-o", "merged.sac", "two.sac", "other.sac"},
         0,
         "merged.sac: 3 records written\n",
         "other.sac:1: already in the list, dropped\n",
         [](const QDir& d) {
             const RequestTable merged = Opened(d.filePath("merged.sac"));
             ASSERT_EQ(merged.count(), 3);
             // The records of the first file as they were, features and all.
             const RequestTable two = Opened(d.filePath("two.sac"));
             EXPECT_EQ(merged.records()[1], two.records()[1]);
             EXPECT_EQ(merged.records()[2], Opened(d.filePath("other.sac")).records()[1]);
         }},
        {"merge over 1000 records writes nothing",
         {"merge", "-o", "merged.sac", "big.sac", "two.sac"},
         1,
         "",
         "two.sac:2: more than 1000 records\n",
         [](const QDir& d) { EXPECT_FALSE(d.exists("merged.sac")); }},
        {"merge over an existing file", {"merge", "-o", "other.sac", "two.sac"}, 3, "", "exists"},
        {"merge of a foreign file",
         {"merge", "-o", "merged.sac", "two.sac", "foreign.sac"},
         2,
         "",
         "foreign.sac: refused: no request file magic",
         [](const QDir& d) { EXPECT_FALSE(d.exists("merged.sac")); }},
        {"help", {"--help"}, 0, "Usage: tarnwick-request COMMAND", ""},
        {"help of show", {"show", "--help"}, 0, "Usage: tarnwick-request show FILE.sac\n", ""},
        {"help of export", {"export", "-h"}, 0, "Usage: tarnwick-request export", ""},
        {"help of create", {"create", "--help"}, 0, "Usage: tarnwick-request create", ""},
        {"help of check", {"check", "--help"}, 0, "Usage: tarnwick-request check", ""},
        {"help of merge", {"merge", "--help"}, 0, "Usage: tarnwick-request merge", ""},
        {"version", {"--version"}, 0, "tarnwick-request " TARNWICK_VERSION "\n", ""},
        {"short version", {"-V"}, 0, "tarnwick-request " TARNWICK_VERSION "\n", ""},
        // A command line that is not understood: what is wrong, and where the help is.
        {"no command", {}, 64, "", "no command given\nTry 'tarnwick-request --help'.\n"},
        {"unknown command",
         {"list", "two.sac"},
         64,
         "",
         "unknown command list\nTry 'tarnwick-request --help'.\n"},
        {"unknown option",
         {"check", "--fast", "two.sac"},
         64,
         "",
         "unknown option --fast\nTry 'tarnwick-request check --help'.\n"},
        {"create without -o",
         {"create", "two.csv"},
         64,
         "",
         "create needs -o OUT\nTry 'tarnwick-request create --help'.\n"},
        {"show of two files",
         {"show", "two.sac", "other.sac"},
         64,
         "",
         "wrong number of files for show\nTry 'tarnwick-request show --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const QDir dir(temporary.path());
        WriteInputs(dir);
        const ProcessRun run = Tool(dir, c.arguments, c.input);
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        EXPECT_TRUE(c.out.isEmpty() ? run.out.isEmpty() : run.out.contains(c.out))
            << run.out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? run.err.isEmpty() : run.err.contains(c.err))
            << run.err.toStdString();
        // Not the whole help after the error: two lines.
        if (c.status == 64) {
            EXPECT_EQ(run.err.count('\n'), 2) << run.err.toStdString();
        }
        c.after(dir);
    }
}

// What show and export write for a request with every kind of feature value and serial.
TEST(RequestToolTest, ShowAlignsTheTableAndExportQuotesTheList) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    const std::uint8_t radio[] = {'R', 0x07, 0xFF};  // a control character and no text at all
    WriteBytes(dir.filePath("mixed.sac"), ImageOf([&radio](Request& r) {
                   r.add(BytesOf("A,1"), {0x40, 0x41, 0x42});
                   r.add(BytesOf("Äpfel-0123456"), {0x80, 0xC1, 0x00});
                   r.add(radio);
                   // What follows the zero is not shown, so the text is not the serial.
                   r.add(BytesOf(std::string("AB\0CD", 5)));
               }));

    const ProcessRun show = Tool(dir, {"show", "mixed.sac"});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.out.toStdString(),
              "No.  Serial number  Quorin Plus  DMRA  ARC4  Roaming\n"
              "  1  A,1            yes          yes         yes\n"
              "  2  Äpfel-0123456  0x80         0xC1        0x00\n"
              "  3  R\\x07\\xFF      no           no          no\n"
              "  4  AB             no           no          no\n");

    const ProcessRun exported = Tool(dir, {"export", "mixed.sac"});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out.toStdString(), std::string("serial,quorin_plus,dmra_arc4,roaming\r\n"
                                                      "\"A,1\",yes,yes,yes\r\n"
                                                      "Äpfel-0123456,0x80,0xC1,0x00\r\n"
                                                      "R\\x07\\xFF,no,no,no\r\n"
                                                      "AB,no,no,no\r\n"));
    EXPECT_EQ(exported.err,
              "2 serial number(s) are not plain text in this computer's character set; they are "
              "exported written visibly (\\xNN) and do not import back to the same bytes.\n");
}

// A folder stands for its request files; a save that a pulled stick left unfinished is named
// beside the file it was saving, and left where it is.
TEST(RequestToolTest, CheckNamesSavesLeftOverBesideTheFile) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QDir dir(temporary.path());
    ASSERT_TRUE(dir.mkdir("stick"));
    const RequestImage two = ImageOf([](Request& r) {
        r.add(BytesOf("SN-0001"));
        r.add(BytesOf("SN-0002"));
    });
    const QString leftOver = "stick/.OLD.sac.AbC123.tarnwick-save";
    WriteBytes(dir.filePath("stick/OLD.sac"), two);
    WriteBytes(dir.filePath("stick/NEW.SAC"), std::span(two).first(100));
    WriteBytes(dir.filePath(leftOver), two);
    WriteBytes(dir.filePath("stick/notes.txt"), QByteArray("not a request\n"));
    const QString leftOverLine =
        leftOver + ": left over by a save that did not finish: ok, 2 records\n";

    const struct {
        QStringList arguments;
        int status;
        QString out;
    } cases[] = {
        {{"check", "stick"},
         1,
         "stick/NEW.SAC: refused: not 32016 bytes long\nstick/OLD.sac: ok, 2 records\n" +
             leftOverLine},
        {{"check", "stick/OLD.sac"}, 0, "stick/OLD.sac: ok, 2 records\n" + leftOverLine},
        {{"check", "stick/NEW.SAC"}, 1, "stick/NEW.SAC: refused: not 32016 bytes long\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = Tool(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(ReadBytes(dir.filePath(leftOver)), test::Bytes(two.begin(), two.end()));
}

// The tool run in folder with its standard output on a full disk: its exit status and stderr.
std::pair<int, QByteArray> RunIntoAFullDisk(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TARNWICK_REQUEST_BIN), arguments);
    EXPECT_TRUE(process.waitForFinished(kToolTimeoutMs));
    return {process.exitCode(), process.readAllStandardError()};
}

// A result that never reaches its reader is a failure, not a success.
TEST(RequestToolTest, ResultsThatCannotBeWrittenEndWithStatus4) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    WriteInputs(QDir(temporary.path()));
    for (const QStringList& arguments :
         {QStringList{"show", "two.sac"}, QStringList{"export", "two.sac"},
          QStringList{"check", "two.sac"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto [status, err] = RunIntoAFullDisk(temporary.path(), arguments);
        EXPECT_EQ(status, 4);
        EXPECT_TRUE(err.contains("cannot write the results"));
    }
}

// A list named on the command line may be a pipe whose writer comes a moment later (a shell's
// process substitution): the tool waits for it instead of reading nothing.
TEST(RequestToolTest, CreateWaitsForTheWriterOfANamedPipe) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    const QByteArray fifo = QFile::encodeName(dir.filePath("list.csv"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(TARNWICK_REQUEST_BIN), {"create", "-o", "new.sac", "list.csv"});
    ASSERT_TRUE(process.waitForStarted(kToolTimeoutMs));
    // Long enough for a tool that does not wait to have read nothing and ended.
    QThread::msleep(300);
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0) << "no reader waits on the pipe: " << std::strerror(errno);
    const char list[] = "A\nB\n";
    EXPECT_EQ(::write(writer, list, sizeof list - 1), ssize_t(sizeof list - 1));
    ::close(writer);
    ASSERT_TRUE(process.waitForFinished(kToolTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(Opened(dir.filePath("new.sac")).count(), 2);
}

// The report of a written file is the one result that can be lost after the file was written: the
// status says the file is there, not that it is not.
TEST(RequestToolTest, AReportLostAfterTheFileWasWrittenHasItsOwnStatus) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    for (const QStringList& arguments :
         {QStringList{"create", "--force", "-o", "keep.sac", "two.csv"},
          QStringList{"merge", "--force", "-o", "keep.sac", "two.sac", "other.sac"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        WriteBytes(dir.filePath("keep.sac"), QByteArray("earlier"));
        const auto [status, err] = RunIntoAFullDisk(dir.path(), arguments);
        EXPECT_EQ(status, 5);
        EXPECT_TRUE(err.contains("keep.sac was written; only its report was lost"));
        EXPECT_GE(Opened(dir.filePath("keep.sac")).count(), 2);
    }
}

// A shell command run to its end in dir; "$0" in script is the tool.
ProcessRun Shell(const QDir& dir, const QString& script) {
    RunOptions options;
    options.workingDirectory = dir.path();
    options.timeoutMs = kToolTimeoutMs;
    return RunProcess(QStringLiteral("/bin/sh"),
                      {"-c", script, QStringLiteral(TARNWICK_REQUEST_BIN)}, options);
}

// A name's bytes that are not text would reach the file system as other bytes, naming another
// file: such a name is refused, whichever file it names, and nothing is written or replaced.
TEST(RequestToolTest, NamesThatAreNotTextAreRefused) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    // What the name "a\xFE.sac" would become: another file, already there.
    const QString other = dir.filePath(QString::fromUtf8("a\xEF\xBF\xBD.sac"));
    WriteBytes(other, QByteArray("another file"));
    // A list of such a name, made from its bytes.
    const QByteArray list = QFile::encodeName(dir.path()) + "/l\xFF.csv";
    const int fd = ::open(list.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "A\n", 2), 2);
    ::close(fd);
    const struct {
        const char* name;
        QString script;
        QString shown;
    } cases[] = {
        {"create OUT", R"sh(exec "$0" create --force -o "$(printf 'a\376.sac')" two.csv)sh",
         "a\\xFE.sac"},
        {"create LIST", R"sh(exec "$0" create -o new.sac "$(printf 'l\377.csv')")sh", "l\\xFF.csv"},
        {"merge OUT", R"sh(exec "$0" merge --force -o "$(printf 'a\376.sac')" two.sac)sh",
         "a\\xFE.sac"},
        {"check FILE", R"sh(exec "$0" check "$(printf 'x\377.sac')")sh", "x\\xFF.sac"},
    };
    const QStringList before = test::Entries(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = Shell(dir, c.script);
        EXPECT_EQ(run.exitCode, 64) << run;
        EXPECT_TRUE(run.err.contains("The name " + c.shown + " holds bytes that are not text"))
            << run;
        EXPECT_EQ(ReadBytes(other), BytesOf("another file"));
        EXPECT_EQ(test::Entries(dir.path()), before);
    }
}

// Without a terminal, /dev/tty leads to no device: the message says so.
TEST(RequestToolTest, TtyWithoutATerminalIsNamedAsSuch) {
    const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
    if (setsid.isEmpty()) GTEST_SKIP() << "setsid is not installed";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    RunOptions options;
    options.workingDirectory = temporary.path();
    options.timeoutMs = kToolTimeoutMs;
    const ProcessRun run = RunProcess(
        setsid, {"--wait", TARNWICK_REQUEST_BIN, "create", "-o", "new.sac", "/dev/tty"}, options);
    EXPECT_EQ(run.exitCode, 2) << run;
    EXPECT_TRUE(
        run.err.contains("/dev/tty leads to no device: nothing is connected there, or "
                         "there is no terminal."))
        << run;
    EXPECT_FALSE(QDir(temporary.path()).exists("new.sac"));
}

// A folder where the user may write the request file but create nothing, and a file-size limit
// below a request's size: the limit is found before the first byte changes, and the request stays
// whole. Root, whom permissions do not bind, runs the tool as another user for it.
TEST(RequestToolTest, InPlaceSaveUnderAFileSizeLimitKeepsTheRequest) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    QByteArray list;
    for (int i = 0; i < kRequestCapacity; ++i) list += "L-" + QByteArray::number(i) + '\n';
    WriteBytes(dir.filePath("l1000.txt"), list);
    ASSERT_TRUE(QFile::copy(dir.filePath("two.sac"), dir.filePath("r.sac")));
    const std::vector<std::uint8_t> earlier = ReadBytes(dir.filePath("r.sac"));
    // The tool beside the files, where the other user can reach it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_REQUEST_BIN), dir.filePath("tool")));
    const QByteArray folder = QFile::encodeName(dir.path());
    QString asUser;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is not installed";
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("r.sac")).constData(), kNobody, kNobody),
                  0);
        ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
        asUser = setpriv + " --reuid=65534 --regid=65534 --clear-groups ";
    } else {
        ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    }
    RunOptions options;
    options.workingDirectory = dir.path();
    options.timeoutMs = kToolTimeoutMs;
    const ProcessRun run = RunProcess(
        QStringLiteral("/bin/sh"),
        {"-c", asUser + "sh -c 'ulimit -f 16; exec ./tool create --force -o r.sac l1000.txt'"},
        options);
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    EXPECT_EQ(run.exitCode, 4) << run;
    EXPECT_TRUE(run.err.contains("r.sac cannot be written whole")) << run;
    EXPECT_EQ(ReadBytes(dir.filePath("r.sac")), earlier);
    EXPECT_FALSE(test::Entries(dir.path()).join(' ').contains("tarnwick-save"));
}

// Real file systems of their own, in a mount namespace of the test's own so that nothing stays
// mounted: a full one, where the request file may be written in place but no file created (the
// tool runs as another user for that), and a read-only one. Needs root.
TEST(RequestToolTest, FullAndReadOnlyFileSystems) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || unshare.isEmpty() || setpriv.isEmpty())
        GTEST_SKIP() << "needs root, unshare and setpriv";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_REQUEST_BIN), dir.filePath("tool")));
    WriteBytes(dir.filePath("list.csv"), QByteArray("A\nB\n"));
    ASSERT_TRUE(dir.mkdir("disk"));
    const struct {
        const char* name;
        QString script;  // $1: the tool's folder; status 77: the file system cannot be had
        int status;
        QString err;
        QString output;  // what the output file holds afterwards
    } cases[] = {
        {"full, in place",
         "mount -t tmpfs -o size=64k tmpfs disk || exit 77\n"
         "printf earlier > disk/r.sac && chown 65534 disk/r.sac && chmod 755 disk\n"
         "head -c 1000000 /dev/zero > disk/fill 2>/dev/null\n"
         "SETPRIV --reuid=65534 --regid=65534 --clear-groups ./tool create --force -o disk/r.sac "
         "list.csv\n"
         "status=$?; cat disk/r.sac >&3; exit $status",
         4, "Disk full while accessing disk/r.sac.", "earlier"},
        {"read-only",
         "mount -t tmpfs -o ro tmpfs disk || exit 77\n"
         "./tool create -o disk/new.sac list.csv; status=$?; ls disk >&3; exit $status",
         4, "disk/new.sac is on a file system that is mounted read-only.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.workingDirectory = dir.path();
        options.timeoutMs = kToolTimeoutMs;
        QString script = c.script;
        script.replace("SETPRIV", setpriv);
        // What the file system held is handed out on stdout, before the namespace goes.
        const ProcessRun run = RunProcess(
            unshare, {"-m", "/bin/sh", "-c", "exec 3>&1 1>/dev/null\n" + script}, options);
        if (run.exitCode == 77) GTEST_SKIP() << "no file system can be mounted here: " << run;
        EXPECT_EQ(run.exitCode, c.status) << run;
        EXPECT_TRUE(run.err.contains(c.err)) << run;
        EXPECT_EQ(run.out, c.output) << run;
    }
}

}  // namespace
}  // namespace tarnwick
