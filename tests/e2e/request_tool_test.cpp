// The request tool as a user runs it: each command's output and exit statuses, with real
// processes on request files and serial lists the tool did not write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>

#include "RequestToolFixture.h"
#include "support/SpecialFiles.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;
using test::ReadBytes;
using test::WriteBytes;

// Each case runs the tool in a fresh temporary folder filled by WriteInputs and checks its exit
// status, a part of each stream, and afterwards the files it left. The statuses the table pins
// down: 0 when all went well, 1 when some records or lines were refused, 2 when an input could not
// be read as what it should be, 3 when the output exists and --force was not given, and 64 when
// the command line itself was not understood.
TEST(RequestToolTest, EachCommandEndsWithItsExitStatus) {
    const struct {
        const char* name;
        QStringList arguments;
        int status;
        // A case that expects nothing on a stream checks that the stream is empty, not that it
        // holds anything at all.
        QString out;  // a part of the standard output; empty: there is none
        QString err;  // a part of the standard error; empty: there is none
        // Runs on the case's folder once the tool has ended, to look at files the tool wrote,
        // replaced or had to leave alone; the default checks nothing.
        std::function<void(const QDir&)> after = [](const QDir&) {};
        // Written to the tool's standard input; only the cases that name "-" as a list give any.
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
             // Export to a file writes the same bytes that export to standard output prints.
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
             // With --force, the old bytes of bad.csv are gone and the export's bytes take their
             // place.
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
             // zero.sac holds two serials that match up to a zero byte. Had merge compared them
             // only that far, it would have dropped one. Comparing each merged record with its
             // source shows both kept whole and in order.
             const RequestTable zero = Opened(d.filePath("zero.sac"));
             const RequestTable merged = Opened(d.filePath("merged.sac"));
             // An ASSERT, so that the indexes 0 and 1 below are only reached when both records are
             // there.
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
         {"check", "two.sac", "foreign.sac", "truncated.sac", "count.sac",
          QString::fromStdString(test::NullDevice()), "missing.sac"},
         1,
         "two.sac: ok, 2 records\n"
         "foreign.sac: refused: no request file magic at offsets 0-7\n"
         "truncated.sac: refused: not 32016 bytes long\n"
         "count.sac: refused: record count above 1000\n" +
             QString::fromStdString(test::NullDevice()) +
             ": refused: not an ordinary file\n"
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
             // two.sac gives 2 records and other.sac adds 1 more, since its first serial is
             // already taken: 2 + 1 = 3.
             const RequestTable merged = Opened(d.filePath("merged.sac"));
             ASSERT_EQ(merged.count(), 3);
             // The records of the first file as they were, features and all.
             const RequestTable two = Opened(d.filePath("two.sac"));
             // The kept record keeps its features byte for byte, not just its serial.
             EXPECT_EQ(merged.records()[1], two.records()[1]);
             // The one record taken from other.sac is its second, placed after everything from the
             // first file.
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
    // SCOPED_TRACE names the failing case, since every case runs through this same loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so that a case that writes or replaces a file, such
        // as create --force over two.sac, leaves the next case's inputs as WriteInputs made them.
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const QDir dir(temporary.path());
        WriteInputs(dir);
        const ProcessRun run = Tool(dir, c.arguments, c.input);
        // The error stream is printed on a wrong status because it usually says why.
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        EXPECT_TRUE(c.out.isEmpty() ? run.out.isEmpty() : run.out.contains(c.out))
            << run.out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? run.err.isEmpty() : run.err.contains(c.err))
            << run.err.toStdString();
        // Not the whole help after the error: two lines.
        if (c.status == 64) {
            // After a command line error the tool prints the message and the "Try ... --help"
            // line, and stops there.
            EXPECT_EQ(run.err.count('\n'), 2) << run.err.toStdString();
        }
        // Runs only after every check on the streams, so it judges the files of the finished run.
        c.after(dir);
    }
}

// A folder stands for its request files; a save that a pulled stick left unfinished is named
// beside the file it was saving, and left where it is.
TEST(RequestToolTest, CheckNamesSavesLeftOverBesideTheFile) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QDir dir(temporary.path());
    // The folder stands for a removable stick whose files check looks through.
    ASSERT_TRUE(dir.mkdir("stick"));
    const RequestImage two = ImageOf([](Request& r) {
        r.add(BytesOf("SN-0001"));
        r.add(BytesOf("SN-0002"));
    });
    // A save in progress writes to a file named from the target: a dot, the target's name, a tag,
    // and the .tarnwick-save ending, in the target's own folder.
    const QString leftOver = "stick/.OLD.sac.AbC123.tarnwick-save";
    WriteBytes(dir.filePath("stick/OLD.sac"), two);
    // Only its first 100 bytes, so it has the wrong length. Its upper-case .SAC ending still makes
    // it one of the folder's request files.
    WriteBytes(dir.filePath("stick/NEW.SAC"), std::span(two).first(100));
    WriteBytes(dir.filePath(leftOver), two);
    // Not a request file, so the folder check does not list it.
    WriteBytes(dir.filePath("stick/notes.txt"), QByteArray("not a request\n"));
    // The paths the tool finds it shows as the system writes them.
    const QString leftOverLine = QDir::toNativeSeparators(leftOver) +
                                 ": left over by a save that did not finish: ok, 2 records\n";
    // Paths that check builds by walking the folder come out with the system's separator. Paths
    // named on the command line are echoed exactly as typed, as the second and third cases show
    // with "stick/OLD.sac".
    const QString found = QDir::toNativeSeparators("stick/");

    const struct {
        QStringList arguments;
        int status;
        QString out;
    } cases[] = {
        {{"check", "stick"},
         1,
         found + "NEW.SAC: refused: not 32016 bytes long\n" + found + "OLD.sac: ok, 2 records\n" +
             leftOverLine},
        {{"check", "stick/OLD.sac"}, 0, "stick/OLD.sac: ok, 2 records\n" + leftOverLine},
        {{"check", "stick/NEW.SAC"}, 1, "stick/NEW.SAC: refused: not 32016 bytes long\n"},
    };
    // One case lists the refused NEW.SAC, so the folder check ends with status 1. Checking OLD.sac
    // by name still reports its left-over save, while NEW.SAC by name has none beside it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = Tool(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.out, c.out);
        // A left-over save and a refused file are reported on standard output, never as errors.
        EXPECT_EQ(run.err, "");
    }
    // Checking reads the left-over save but never removes or rewrites it.
    EXPECT_EQ(ReadBytes(dir.filePath(leftOver)), test::Bytes(two.begin(), two.end()));
}

// The bytes of the file at path.
QByteArray Contents(const QString& path) {
    QFile file(path);
    // A failed open is recorded as a test failure, but the test goes on, and readAll then gives no
    // bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The tool run to its end in dir with input on its standard input: its exit status and the bytes
// of its standard output, as they came.
std::pair<int, QByteArray> ToolBytes(const QDir& dir, const QStringList& arguments,
                                     const QByteArray& input = {}) {
    // Unlike Tool, this keeps standard output as raw bytes. A CR added or dropped, or a ^Z that
    // cut the stream short, shows up as a difference rather than vanishing in text decoding.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(TARNWICK_REQUEST_BIN), arguments);
    process.write(input);
    // Closing the write channel gives the tool end of input. A tool reading "-" would otherwise
    // wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(kToolTimeoutMs)) << arguments.join(' ').toStdString();
    // These runs are meant to succeed, so any text on standard error is a failure.
    EXPECT_TRUE(process.readAllStandardError().isEmpty()) << arguments.join(' ').toStdString();
    return {process.exitCode(), process.readAllStandardOutput()};
}

// A request file through pipes arrives byte for byte. Its header's record count is a byte that a
// text stream changes at 10 records (a CR written before it), 13 (a CR taken away before a line
// end) and 26 (a ^Z, which ends the input).
TEST(RequestToolTest, ARequestFilePassesThroughPipesUnchanged) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    // In an image of n records, the count byte equals n. With n = 10 it equals '\n', with 13 it
    // equals '\r', and with 26 it equals ^Z.
    for (const int count : {10, 13, 26}) {
        SCOPED_TRACE(count);
        QByteArray list;
        // The serial list P-0, P-1, … that create turns into the same records as the image built
        // below.
        for (int n = 0; n < count; ++n) list += "P-" + QByteArray::number(n) + '\n';
        const RequestImage image = ImageOf([&count](Request& r) {
            for (int n = 0; n < count; ++n) r.add(BytesOf("P-" + std::to_string(n)));
        });
        const QByteArray request(reinterpret_cast<const char*>(image.data()),
                                 static_cast<qsizetype>(image.size()));
        // Guards the premise: the image really holds the byte the text stream would alter, so the
        // case tests what it claims to.
        ASSERT_TRUE(request.contains(static_cast<char>(count)));
        const struct {
            const char* name;
            QStringList arguments;
            QByteArray input;
            QByteArray out;
        } cases[] = {
            {"create -o -", {"create", "-o", "-", "-"}, list, request},
            {"merge from standard input to standard output",
             {"merge", "-o", "-", "-"},
             request,
             request},
            {"check -",
             {"check", "-"},
             request,
             "stdin: ok, " + QByteArray::number(count) + " records\n"},
        };
        // create from the list, merge of the image, and check must all treat the piped bytes as
        // binary, so the output equals the image exactly, or the count is read right.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const auto [status, out] = ToolBytes(dir, c.arguments, c.input);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(out, c.out);
        }
    }
    // A serial list keeps its own CRLF line ends, and gets no other.
    for (const QStringList& arguments :
         {QStringList{"export", "-o", "-", "two.sac"}, QStringList{"export", "-"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto [status, out] = ToolBytes(dir, arguments, Contents(dir.filePath("two.sac")));
        EXPECT_EQ(status, 0);
        // kTwoList ends its lines in CRLF. A text-mode stream on Windows would turn each into CR
        // CR LF, and an LF-only stream would leave them as they are.
        EXPECT_EQ(out, kTwoList);
    }
    // What one run writes, the next reads.
    const auto [status, shown] =
        ToolBytes(dir, {"show", "-"}, ToolBytes(dir, {"merge", "-o", "-", "two.sac"}).second);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown, Tool(dir, {"show", "two.sac"}).out.toUtf8());
}

// A request file on standard input is judged as a named one is, and named stdin.
TEST(RequestToolTest, ARequestFileOnStandardInputIsCheckedAsAFileIs) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    // Each case below gets this too-short file on standard input, where the tool calls it stdin.
    const QByteArray truncated = Contents(dir.filePath("truncated.sac"));
    const struct {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    } cases[] = {
        {{"show", "-"}, 2, "", "stdin: refused: not 32016 bytes long\n"},
        {{"check", "two.sac", "-"},
         1,
         "two.sac: ok, 2 records\nstdin: refused: not 32016 bytes long\n",
         ""},
        {{"merge", "-o", "m.sac", "two.sac", "-"}, 2, "", "stdin: refused: not 32016 bytes long\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The same truncated bytes are refused with the reason a named file would get: status 2
        // for show and merge, and 1 for check, which still reports the good file it was given.
        const ProcessRun run = Tool(dir, c.arguments, truncated);
        EXPECT_EQ(run.exitCode, c.status) << run;
        EXPECT_EQ(run.out, c.out) << run;
        EXPECT_EQ(run.err, c.err) << run;
    }
    // merge refused the whole run because of the bad input, so no output file was written.
    EXPECT_FALSE(dir.exists("m.sac"));
}

// Names in any language, as arguments and in what the tool writes: each reaches the file system and
// the reader as the same characters, in UTF-8 through a pipe, as does a serial number's text.
TEST(RequestToolTest, NamesInAnyLanguage) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    // A folder with a non-ASCII name, so paths with a non-ASCII folder part are tested as well as
    // file names.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("请求")));
    // A list with one ASCII serial and one that is not. The non-ASCII serial must come back
    // unchanged in show and export.
    WriteBytes(dir.filePath(QStringLiteral("列表.csv")),
               QStringLiteral("SN-1\nÄpfel-2\n").toUtf8());

    const struct {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    } cases[] = {
        {{"create", "-o", "请求/申请.sac", "列表.csv"},
         0,
         "请求/申请.sac: 2 records written\n",
         ""},
        {{"check", "请求/申请.sac", "缺失.sac"},
         1,
         "请求/申请.sac: ok, 2 records\n缺失.sac: refused: 缺失.sac was not found.\n",
         ""},
        {{"show", "请求/申请.sac"},
         0,
         "No.  Serial number  Quorin Plus  DMRA  ARC4  Roaming\n"
         "  1  SN-1           no           no          no\n"
         "  2  Äpfel-2        no           no          no\n",
         ""},
        {{"export", "请求/申请.sac"},
         0,
         "serial,quorin_plus,dmra_arc4,roaming\r\nSN-1,no,no,no\r\nÄpfel-2,no,no,no\r\n",
         ""},
        {{"show", "缺失.sac"}, 2, "", "缺失.sac: refused: 缺失.sac was not found.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Tool decodes the output as UTF-8, so each expected string matches only if the tool wrote
        // UTF-8 to the pipe whatever the locale.
        const ProcessRun run = Tool(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.status) << run;
        EXPECT_EQ(run.out, c.out) << run;
        EXPECT_EQ(run.err, c.err) << run;
    }
    // The file create wrote at the non-ASCII path is opened again through Qt, outside the tool,
    // and holds both records.
    EXPECT_EQ(Opened(dir.filePath(QStringLiteral("请求/申请.sac"))).count(), 2);
}

}  // namespace
}  // namespace tarnwick
