// tarnwick-request radios and read as a user runs them: emulated radios on the disks of a fake
// sysfs tree, read all at once, added to a request file, and watched for as they are plugged in.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/RadioDiscovery.h"
#include "request/FeatureSelection.h"
#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"
#include "support/EmulatorProcess.h"
#include "support/FakeDisks.h"
#include "support/FileBytes.h"
#include "support/LinkImage.h"
#include "support/RecordBytes.h"
#include "support/RunProcess.h"
#include "support/WaitUntil.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;

// A silent radio is given up on after about two seconds; everything else ends well before this.
constexpr int kToolTimeoutMs = 30'000;
// DiskWatch looks at a fake tree every 500 ms: a disk gone this long has been seen gone.
constexpr std::chrono::milliseconds kSeenGone{2'000};

// Disks on a fake USB bus, some of them emulated radios.
class RadioTree {
public:
    // An emulated radio on disk name, plugged in once it is ready: emulatorOptions after --image.
    void plugRadio(const QString& name, const QStringList& emulatorOptions) {
        auto& emulator =
            emulators_.emplace_back(std::make_unique<EmulatorProcess>(RADIO_EMULATOR_BIN));
        ASSERT_TRUE(emulator->start(QStringList{"--image", disks_.device(name), "--create"} +
                                    emulatorOptions))
            << "the emulator on " << name.toStdString() << " did not come up";
        disks_.addDisk(name, true, {});
    }
    // A disk with no radio descriptor, or a fixed one.
    void plugDisk(const QString& name, bool removable) {
        disks_.addDisk(name, removable, test::Bytes(test::kImageSectors * kSectorSize));
    }
    void unplug(const QString& name) { disks_.removeDisk(name); }

    QString device(const QString& name) const { return disks_.device(name); }
    QStringList places() const {
        return {"--sysfs", QString::fromStdString(disks_.places().sysfsBlock), "--dev",
                QString::fromStdString(disks_.places().devFolder)};
    }
    QString file(const QString& name) const { return files_.filePath(name); }

private:
    test::FakeDisks disks_;
    QTemporaryDir files_;
    std::vector<std::unique_ptr<EmulatorProcess>> emulators_;
};

ProcessRun Tool(const QStringList& arguments) {
    test::RunOptions options;
    options.timeoutMs = kToolTimeoutMs;
    return test::RunProcess(QStringLiteral(TARNWICK_REQUEST_BIN), arguments, options);
}

QStringList SortedLines(const QString& text) {
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The request file Tarnwick writes for these serials added in this order.
test::Bytes RequestOf(const std::vector<test::Bytes>& serials) {
    Request request;
    for (const test::Bytes& serial : serials)
        EXPECT_EQ(request.add(serial), Request::AddResult::Added);
    const RequestImage image = BuildRequestFile(request.table());
    return test::Bytes(image.begin(), image.end());
}

// The feature slots 0-2 of each record of the request file at path, by its serial.
std::map<std::string, FeatureSlots> FeaturesIn(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    EXPECT_EQ(read.outcome, RequestFileRead::Outcome::Accepted) << path.toStdString();
    return test::FeaturesBySerial(read.table);
}

TEST(RequestToolRadiosTest, ListsTheDisksAndReadsEveryRadioAtOnce) {
    RadioTree tree;
    tree.plugDisk("sda", false);
    tree.plugRadio("sdb", {"--model", "TOLVEK", "--serial", "RA-1"});
    tree.plugRadio("sdc", {"--model", "GARNEL", "--serial", "RA-2", "--answer-set", "4"});
    tree.plugRadio("sdd", {"--model", "VOXEN", "--serial", "RA-3"});
    tree.plugRadio("sde", {"--silent"});
    tree.plugRadio("sdf", {"--model", "FELDRAN", "--serial-hex", "52095C01"});
    tree.plugDisk("sdg", true);

    const ProcessRun radios = Tool(QStringList{"radios"} + tree.places());
    EXPECT_EQ(radios.exitCode, 0) << radios;
    EXPECT_EQ(
        radios.out,
        QStringList({tree.device("sda") + "\tno radio descriptor", tree.device("sdb") + "\tradio",
                     tree.device("sdc") + "\tradio", tree.device("sdd") + "\tradio",
                     tree.device("sde") + "\tradio", tree.device("sdf") + "\tradio",
                     tree.device("sdg") + "\tno radio descriptor", ""})
            .join('\n'))
        << radios;

    // RA-2 is in the request already: its radio is read, printed and refused as already there.
    const QString request = tree.file("dealer.sac");
    test::WriteBytes(request, RequestOf({BytesOf("RA-2")}));
    const ProcessRun read = Tool(QStringList{"read", "--add", request} + tree.places());
    EXPECT_EQ(read.exitCode, 0) << read;
    EXPECT_EQ(SortedLines(read.out),
              QStringList({"FELDRAN\tR\\x09\\x5C\\x01", "GARNEL\tRA-2", "TOLVEK\tRA-1"}))
        << read;
    EXPECT_EQ(SortedLines(read.err),
              QStringList({tree.device("sdc") + ": GARNEL RA-2, already in the list",
                           tree.device("sdd") + ": VOXEN, model not accepted",
                           tree.device("sde") + ": did not answer"}))
        << read;
    // Added in the order the radios answered, the bytes of sdf's serial as they came.
    const test::Bytes odd = {'R', 0x09, '\\', 0x01};
    const bool tolvekFirst = read.out.indexOf("RA-1") < read.out.indexOf("FELDRAN");
    EXPECT_EQ(test::ReadBytes(request), tolvekFirst
                                            ? RequestOf({BytesOf("RA-2"), BytesOf("RA-1"), odd})
                                            : RequestOf({BytesOf("RA-2"), odd, BytesOf("RA-1")}));
}

QStringList ReadIn(const RadioTree& tree) {
    return QStringList{"read"} + tree.places();
}

QString Nothing(const RadioTree&) {
    return {};
}

const QByteArray kNotARequest = "SN-1\nSN-2\n";

TEST(RequestToolRadiosTest, EndsWithTheStatusOfWhatItFound) {
    const struct {
        const char* name;
        std::function<void(RadioTree&)> plug;
        std::function<QStringList(const RadioTree&)> arguments;
        int status;
        std::function<QString(const RadioTree&)> out;  // the whole standard output
        QString err;                                   // a part of the standard error
        std::function<void(const RadioTree&)> after = [](const RadioTree&) {};
    } cases[] = {
        {"read with no disk", [](RadioTree&) {}, ReadIn, 2, Nothing, "No USB disk was found."},
        {"radios with no disk", [](RadioTree&) {},
         [](const RadioTree& t) { return QStringList{"radios"} + t.places(); }, 2, Nothing, ""},
        {"read with no radio among the disks", [](RadioTree& t) { t.plugDisk("sdb", true); },
         ReadIn, 2, Nothing, "sdb: no radio descriptor"},
        {"read with no radio of an accepted model",
         [](RadioTree& t) {
             t.plugRadio("sdb", {"--model", "VOXEN"});
         },
         ReadIn, 1, Nothing, "sdb: VOXEN, model not accepted"},
        {"read of the device named, the tree not looked at",
         [](RadioTree& t) {
             t.plugRadio("sdb", {"--serial", "DEV-1"});
             t.plugRadio("sdc", {"--serial", "DEV-2"});
         },
         [](const RadioTree& t) {
             return QStringList{"read", "--device", t.device("sdc"), "--sysfs", "/nonexistent"};
         },
         0, [](const RadioTree&) { return QStringLiteral("TOLVEK\tDEV-2\n"); }, ""},
        {"radios of the devices named, in the order named",
         [](RadioTree& t) {
             t.plugRadio("sdb", {});
             t.plugDisk("sdc", true);
         },
         [](const RadioTree& t) {
             return QStringList{"radios", "--device=" + t.device("sdc"), "--device",
                                t.device("sdb")};
         },
         0,
         [](const RadioTree& t) {
             return t.device("sdc") + "\tno radio descriptor\n" + t.device("sdb") + "\tradio\n";
         },
         ""},
        {"read --add to a file that is not a request file",
         [](RadioTree& t) {
             t.plugRadio("sdb", {});
             test::WriteBytes(t.file("list.sac"), kNotARequest);
         },
         [](const RadioTree& t) {
             return QStringList{"read", "--add", t.file("list.sac")} + t.places();
         },
         6, Nothing, "list.sac: refused: not 32016 bytes long",
         [](const RadioTree& t) {
             EXPECT_EQ(test::ReadBytes(t.file("list.sac")), BytesOf(kNotARequest.toStdString()));
         }},
        {"read --add to a folder that is not there", [](RadioTree& t) { t.plugRadio("sdb", {}); },
         [](const RadioTree& t) {
             return QStringList{"read", "--add", t.file("missing/new.sac")} + t.places();
         },
         4, Nothing, "new.sac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RadioTree tree;
        c.plug(tree);
        const ProcessRun run = Tool(c.arguments(tree));
        EXPECT_EQ(run.exitCode, c.status) << run;
        EXPECT_EQ(run.out, c.out(tree)) << run;
        EXPECT_TRUE(run.err.contains(c.err)) << run;
        c.after(tree);
    }
}

// The tool left running, its two outputs gathered as they come.
class RunningTool {
public:
    // ignoringSigint: started as a shell starts a background job, with SIGINT ignored.
    explicit RunningTool(const QStringList& arguments, bool ignoringSigint = false) {
        if (ignoringSigint) process_.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
        process_.start(QStringLiteral(TARNWICK_REQUEST_BIN), arguments);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~RunningTool() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits until the standard output holds text count times, or the standard error does when
    // onErr; false when it does not in time.
    bool waitFor(const QString& text, int count = 1, bool onErr = false) {
        return test::WaitUntil(
            [&] {
                process_.waitForReadyRead(10);
                out_ += QString::fromUtf8(process_.readAllStandardOutput());
                err_ += QString::fromUtf8(process_.readAllStandardError());
                return (onErr ? err_ : out_).count(text) >= count;
            },
            std::chrono::seconds(10));
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    bool running() const { return process_.state() == QProcess::Running; }
    // Sends SIGTERM; the exit status, -1 when the tool does not end normally and in time.
    int terminate() {
        process_.terminate();
        if (!process_.waitForFinished(kToolTimeoutMs) ||
            process_.exitStatus() != QProcess::NormalExit)
            return -1;
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        err_ += QString::fromUtf8(process_.readAllStandardError());
        return process_.exitCode();
    }
    const QString& out() const { return out_; }
    const QString& err() const { return err_; }

private:
    QProcess process_;
    QString out_;
    QString err_;
};

TEST(RequestToolRadiosTest, WatchReadsEachRadioPluggedInUntilSigterm) {
    RadioTree tree;
    tree.plugRadio("sdb", {"--serial", "W-1"});
    const QString request = tree.file("watch.sac");
    RunningTool tool(QStringList{"read", "--watch", "--add", request} + tree.places());
    ASSERT_TRUE(tool.waitFor("TOLVEK\tW-1\n")) << tool.out().toStdString();

    tree.plugRadio("sdc", {"--model", "GARNEL", "--serial", "W-2"});
    ASSERT_TRUE(tool.waitFor("GARNEL\tW-2\n")) << tool.out().toStdString();
    EXPECT_EQ(test::ReadBytes(request), RequestOf({BytesOf("W-1"), BytesOf("W-2")}));

    // Plugged in again, it is read again, and refused as already in the request.
    tree.unplug("sdc");
    QThread::msleep(kSeenGone.count());
    tree.plugRadio("sdc", {"--model", "GARNEL", "--serial", "W-2"});
    ASSERT_TRUE(tool.waitFor("GARNEL\tW-2\n", 2)) << tool.out().toStdString();
    ASSERT_TRUE(tool.waitFor(tree.device("sdc") + ": GARNEL W-2, already in the list", 1, true))
        << tool.err().toStdString();

    // A silent radio unplugged while it is read ends only its own read.
    tree.plugRadio("sdd", {"--silent"});
    QThread::msleep(kSeenGone.count() / 2);
    tree.unplug("sdd");
    EXPECT_TRUE(tool.waitFor(tree.device("sdd") + ": disconnected", 1, true))
        << tool.err().toStdString();

    EXPECT_EQ(tool.terminate(), 0) << tool.err().toStdString();
    EXPECT_EQ(SortedLines(tool.out()), QStringList({"GARNEL\tW-2", "GARNEL\tW-2", "TOLVEK\tW-1"}));
    EXPECT_EQ(test::ReadBytes(request), RequestOf({BytesOf("W-1"), BytesOf("W-2")}));
}

TEST(RequestToolRadiosTest, GivesTheFeaturesAskedForToEachRadioItAdds) {
    RadioTree tree;
    tree.plugRadio("sdb", {"--serial", "F-1"});
    tree.plugRadio("sdc", {"--serial", "KEPT"});
    // KEPT is in the request already, with Roaming asked for.
    const QString request = tree.file("features.sac");
    const FeatureSlots kept = {kFeatureUnset, kFeatureUnset, FeatureAskedFor(2)};
    {
        Request holding;
        holding.add(BytesOf("KEPT"), kept);
        const RequestImage image = BuildRequestFile(holding.table());
        test::WriteBytes(request, image);
    }
    const QStringList features = {"--features", "quorin_plus,dmra_arc4"};

    // An unknown name reads nothing.
    const ProcessRun unknown = Tool(
        QStringList{"read", "--add", request, "--features", "dmra_arc4,turbo"} + tree.places());
    EXPECT_EQ(unknown.exitCode, 64) << unknown;
    EXPECT_TRUE(unknown.err.contains("turbo")) << unknown;
    EXPECT_EQ(unknown.out, "") << unknown;

    const ProcessRun read = Tool(QStringList{"read", "--add", request} + features + tree.places());
    EXPECT_EQ(read.exitCode, 0) << read;
    EXPECT_EQ(read.err, tree.device("sdc") + ": TOLVEK KEPT, already in the list\n") << read;
    const FeatureSlots asked = {FeatureAskedFor(0), FeatureAskedFor(1), kFeatureUnset};
    EXPECT_EQ(FeaturesIn(request),
              (std::map<std::string, FeatureSlots>{{"F-1", asked}, {"KEPT", kept}}));

    // So does the watch, for each radio plugged in.
    RunningTool watch(QStringList{"read", "--watch", "--add", request, "--features", "roaming"} +
                      tree.places());
    ASSERT_TRUE(watch.waitFor("TOLVEK\tKEPT\n")) << watch.err().toStdString();
    tree.plugRadio("sdd", {"--serial", "F-2"});
    ASSERT_TRUE(watch.waitFor("TOLVEK\tF-2\n")) << watch.err().toStdString();
    EXPECT_EQ(watch.terminate(), 0) << watch.err().toStdString();
    EXPECT_EQ(FeaturesIn(request),
              (std::map<std::string, FeatureSlots>{
                  {"F-1", asked},
                  {"KEPT", kept},
                  {"F-2", {kFeatureUnset, kFeatureUnset, FeatureAskedFor(2)}}}));
}

TEST(RequestToolRadiosTest, WatchKeepsAnInheritedIgnoreOfSigintAndEndsOnSigterm) {
    RadioTree tree;
    tree.plugRadio("sdb", {"--serial", "BG-1"});
    RunningTool tool(QStringList{"read", "--watch"} + tree.places(), true);
    ASSERT_TRUE(tool.waitFor("TOLVEK\tBG-1\n")) << tool.err().toStdString();
    // The Ctrl+C of the terminal a background job was started from is not for it.
    tool.signal(SIGINT);
    tree.plugRadio("sdc", {"--serial", "BG-2"});
    EXPECT_TRUE(tool.waitFor("TOLVEK\tBG-2\n")) << tool.err().toStdString();
    EXPECT_TRUE(tool.running());
    EXPECT_EQ(tool.terminate(), 0) << tool.err().toStdString();
}

// The reasons radios --help lists are those a look at a disk can give, each in the words radios
// prints, and no other.
TEST(RequestToolRadiosTest, HelpListsEveryReasonADiskIsNotUsedAndNoOther) {
    const ProcessRun help = Tool({"radios", "--help"});
    ASSERT_EQ(help.exitCode, 0) << help;
    // The list: the indented lines after the paragraph that introduces it.
    const QStringList lines = help.out.split(u'\n');
    const qsizetype intro = lines.indexOf(QRegularExpression("^The reason a disk is not used.*"));
    ASSERT_GE(intro, 0) << help;
    qsizetype at = intro;
    while (at < lines.size() && !lines[at].isEmpty()) ++at;
    QStringList listed;
    for (++at; at < lines.size() && lines[at].startsWith(QStringLiteral("    ")); ++at)
        listed.append(lines[at].trimmed());

    QStringList given;
    for (const DiskVerdict::Reason reason : kDiskReasons) {
        if (reason != DiskVerdict::Reason::Radio)
            given.append(QString::fromStdString(ReasonForm(reason)));
    }
    EXPECT_EQ(listed, given) << help;
}

}  // namespace
}  // namespace tarnwick
