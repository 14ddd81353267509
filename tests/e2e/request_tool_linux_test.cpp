// The request tool where Linux alone can make the case: a full disk as /dev/full, FIFOs, names
// whose bytes are not text, a session without a terminal, file-size limits, other users and file
// systems of the test's own.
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
#include <string>
#include <utility>

#include "RequestToolFixture.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;
using test::ReadBytes;
using test::RunOptions;
using test::RunProcess;
using test::WriteBytes;

// What show and export write for a request with every kind of feature value and serial, in the
// locale's multibyte encoding as Linux's C library takes it from the environment.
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

// A FIFO named as a request file is refused without waiting for a writer that never comes, and the
// files after it are checked.
TEST(RequestToolTest, CheckRefusesAFifoWithoutWaiting) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    WriteInputs(dir);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.sac")).constData(), 0600), 0);
    const ProcessRun run = Tool(dir, {"check", "two.sac", "fifo.sac", "missing.sac"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_EQ(run.out,
              "two.sac: ok, 2 records\n"
              "fifo.sac: refused: not an ordinary file\n"
              "missing.sac: refused: missing.sac was not found.\n")
        << run;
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
