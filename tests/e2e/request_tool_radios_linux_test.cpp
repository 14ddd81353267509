// tarnwick-request radios and read on a stand-in for Linux's disks: emulated radios on the disks of
// a fake sysfs tree, found there, read all at once, and watched for as they are plugged in and
// out; the signals that end the watch.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <map>
#include <vector>

#include "RadioToolFixture.h"
#include "radio/protocol/LinkSectors.h"
#include "support/FakeDisks.h"
#include "support/FileBytes.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;

// DiskWatch looks at a fake tree every 500 ms: a disk gone this long has been seen gone.
constexpr std::chrono::milliseconds kSeenGone{2'000};

// Disks on a fake USB bus, some of them emulated radios.
class RadioTree {
public:
    // An emulated radio on disk name, plugged in once it is ready: emulatorOptions after --image.
    void plugRadio(const QString& name, const QStringList& emulatorOptions) {
        emulators_.start(disks_.device(name), emulatorOptions);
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
    Emulators emulators_;
};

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

TEST(RequestToolRadiosTest, ReadFindsNoRadioAmongTheDisksOfTheTree) {
    RadioTree tree;
    tree.plugDisk("sdb", true);
    const ProcessRun run = Tool(QStringList{"read"} + tree.places());
    EXPECT_EQ(run.exitCode, 2) << run;
    EXPECT_EQ(run.out, "") << run;
    EXPECT_TRUE(run.err.contains("sdb: no radio descriptor")) << run;
}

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

    EXPECT_EQ(tool.endWith(test::AskToEnd), 0) << tool.err().toStdString();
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
    EXPECT_EQ(watch.endWith(test::AskToEnd), 0) << watch.err().toStdString();
    EXPECT_EQ(FeaturesIn(request),
              (std::map<std::string, FeatureSlots>{
                  {"F-1", asked},
                  {"KEPT", kept},
                  {"F-2", {kFeatureUnset, kFeatureUnset, FeatureAskedFor(2)}}}));
}

TEST(RequestToolRadiosTest, WatchKeepsAnInheritedIgnoreOfSigintAndEndsOnSigterm) {
    RadioTree tree;
    tree.plugRadio("sdb", {"--serial", "BG-1"});
    RunningTool tool(QStringList{"read", "--watch"} + tree.places(), [](QProcess& process) {
        process.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
    });
    ASSERT_TRUE(tool.waitFor("TOLVEK\tBG-1\n")) << tool.err().toStdString();
    // The Ctrl+C of the terminal a background job was started from is not for it.
    ASSERT_TRUE(test::Interrupt(tool.process()));
    tree.plugRadio("sdc", {"--serial", "BG-2"});
    EXPECT_TRUE(tool.waitFor("TOLVEK\tBG-2\n")) << tool.err().toStdString();
    EXPECT_TRUE(tool.running());
    EXPECT_EQ(tool.endWith(test::AskToEnd), 0) << tool.err().toStdString();
}

}  // namespace
}  // namespace tarnwick
