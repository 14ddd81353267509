// tarnwick-request radios and read as a user runs them on every platform: emulated radios on image
// files, each named with --device and read through the system's sector I/O, all at once, added to
// a request file, and watched until the user's Ctrl+C.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "RadioToolFixture.h"
#include "radio/protocol/LinkSectors.h"
#include "radio/protocol/RadioDiscovery.h"
#include "support/FileBytes.h"
#include "support/LinkImage.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::ProcessRun;

// Emulated radios and plain disks as image files in a folder of their own, each named by its path.
class RadioImages {
public:
    // An emulated radio on the image name, up once it is ready: emulatorOptions after --image.
    void plugRadio(const QString& name, const QStringList& emulatorOptions) {
        emulators_.start(device(name), emulatorOptions);
    }
    // A disk with no radio descriptor.
    void plugDisk(const QString& name) {
        test::WriteBytes(device(name), test::Bytes(test::kImageSectors * kSectorSize));
    }

    QString device(const QString& name) const { return images_.filePath(name); }
    // --device for each of names, in order.
    QStringList devices(const QStringList& names) const {
        QStringList arguments;
        for (const QString& name : names) arguments << "--device" << device(name);
        return arguments;
    }
    // A stand-in disk tree that holds no disk, so that no disk of the system's is looked at.
    QStringList noTree() const { return {"--sysfs", empty_.path(), "--dev", empty_.path()}; }
    QString file(const QString& name) const { return files_.filePath(name); }

private:
    QTemporaryDir images_;
    QTemporaryDir files_;
    QTemporaryDir empty_;
    Emulators emulators_;
};

// Names that are not ASCII, as a user's folders and files are named: on Windows they reach the
// disk through the wide-character calls, whatever the code page.
const QString kRadioName = QStringLiteral("无线电 1.img");
const QString kRequestName = QStringLiteral("请求.sac");

TEST(RequestToolRadiosTest, ReadsTheRadiosNamedIntoARequest) {
    RadioImages radios;
    radios.plugRadio(kRadioName, {"--model", "TOLVEK", "--serial", "RA-1"});
    radios.plugRadio("radio-2.img", {"--model", "GARNEL", "--serial", "RA-2", "--answer-set", "4"});
    radios.plugRadio("voxen.img", {"--model", "VOXEN", "--serial", "RA-3"});
    radios.plugRadio("silent.img", {"--silent"});
    radios.plugDisk("plain.img");
    const QStringList named =
        radios.devices({kRadioName, "radio-2.img", "voxen.img", "silent.img", "plain.img"});

    const ProcessRun looked = Tool(QStringList{"radios"} + named);
    EXPECT_EQ(looked.exitCode, 0) << looked;
    EXPECT_EQ(looked.out,
              QStringList(
                  {radios.device(kRadioName) + "\tradio", radios.device("radio-2.img") + "\tradio",
                   radios.device("voxen.img") + "\tradio", radios.device("silent.img") + "\tradio",
                   radios.device("plain.img") + "\tno radio descriptor", ""})
                  .join('\n'))
        << looked;

    // RA-2 is in the request already: its radio is read, printed and refused as already there.
    const QString request = radios.file(kRequestName);
    test::WriteBytes(request, RequestOf({BytesOf("RA-2")}));
    const ProcessRun read = Tool(QStringList{"read", "--add", request} + named);
    EXPECT_EQ(read.exitCode, 0) << read;
    EXPECT_EQ(SortedLines(read.out), QStringList({"GARNEL\tRA-2", "TOLVEK\tRA-1"})) << read;
    EXPECT_EQ(SortedLines(read.err),
              QStringList({radios.device("radio-2.img") + ": GARNEL RA-2, already in the list",
                           radios.device("silent.img") + ": did not answer",
                           radios.device("voxen.img") + ": VOXEN, model not accepted"}))
        << read;
    EXPECT_EQ(test::ReadBytes(request), RequestOf({BytesOf("RA-2"), BytesOf("RA-1")}));
}

QString Nothing(const RadioImages&) {
    return {};
}

const QByteArray kNotARequest = "SN-1\nSN-2\n";

TEST(RequestToolRadiosTest, EndsWithTheStatusOfWhatItFound) {
    const struct {
        const char* name;
        std::function<void(RadioImages&)> plug;
        std::function<QStringList(const RadioImages&)> arguments;
        int status;
        std::function<QString(const RadioImages&)> out;  // the whole standard output
        QString err;                                     // a part of the standard error
        std::function<void(const RadioImages&)> after = [](const RadioImages&) {};
    } cases[] = {
        {"read with no disk", [](RadioImages&) {},
         [](const RadioImages& r) { return QStringList{"read"} + r.noTree(); }, 2, Nothing,
         "No USB disk was found."},
        {"radios with no disk", [](RadioImages&) {},
         [](const RadioImages& r) { return QStringList{"radios"} + r.noTree(); }, 2, Nothing, ""},
        {"read of a disk that is no radio", [](RadioImages& r) { r.plugDisk("plain.img"); },
         [](const RadioImages& r) { return QStringList{"read"} + r.devices({"plain.img"}); }, 2,
         Nothing, "plain.img: no radio descriptor"},
        {"read with no radio of an accepted model",
         [](RadioImages& r) {
             r.plugRadio("voxen.img", {"--model", "VOXEN"});
         },
         [](const RadioImages& r) { return QStringList{"read"} + r.devices({"voxen.img"}); }, 1,
         Nothing, "voxen.img: VOXEN, model not accepted"},
        {"read of the device named, no other looked at",
         [](RadioImages& r) {
             r.plugRadio("dev-1.img", {"--serial", "DEV-1"});
             r.plugRadio("dev-2.img", {"--serial", "DEV-2"});
         },
         [](const RadioImages& r) {
             return QStringList{"read"} + r.devices({"dev-2.img"}) + r.noTree();
         },
         0, [](const RadioImages&) { return QStringLiteral("TOLVEK\tDEV-2\n"); }, ""},
        {"radios of the devices named, in the order named",
         [](RadioImages& r) {
             r.plugRadio("radio.img", {});
             r.plugDisk("plain.img");
         },
         [](const RadioImages& r) {
             return QStringList{"radios", "--device=" + r.device("plain.img"), "--device",
                                r.device("radio.img")};
         },
         0,
         [](const RadioImages& r) {
             return r.device("plain.img") + "\tno radio descriptor\n" + r.device("radio.img") +
                    "\tradio\n";
         },
         ""},
        {"read --add to a file that is not a request file",
         [](RadioImages& r) {
             r.plugRadio("radio.img", {});
             test::WriteBytes(r.file("list.sac"), kNotARequest);
         },
         [](const RadioImages& r) {
             return QStringList{"read", "--add", r.file("list.sac")} + r.devices({"radio.img"});
         },
         6, Nothing, "list.sac: refused: not 32016 bytes long",
         [](const RadioImages& r) {
             EXPECT_EQ(test::ReadBytes(r.file("list.sac")), BytesOf(kNotARequest.toStdString()));
         }},
        {"read --add to a folder that is not there",
         [](RadioImages& r) { r.plugRadio("radio.img", {}); },
         [](const RadioImages& r) {
             return QStringList{"read", "--add", r.file("missing/new.sac")} +
                    r.devices({"radio.img"});
         },
         4, Nothing, "new.sac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImages radios;
        c.plug(radios);
        const ProcessRun run = Tool(c.arguments(radios));
        EXPECT_EQ(run.exitCode, c.status) << run;
        EXPECT_EQ(run.out, c.out(radios)) << run;
        EXPECT_TRUE(run.err.contains(c.err)) << run;
        c.after(radios);
    }
}

// The watch reads the radio there at its start and goes on until the user's Ctrl+C, which ends it
// cleanly with the radio in the request.
TEST(RequestToolRadiosTest, WatchEndsOnTheUsersCtrlC) {
    RadioImages radios;
    radios.plugRadio(kRadioName, {"--serial", "W-1"});
    const QString request = radios.file(kRequestName);
    RunningTool watch(QStringList{"read", "--watch", "--add", request} +
                      radios.devices({kRadioName}) + radios.noTree());
    ASSERT_TRUE(watch.waitFor("TOLVEK\tW-1\n")) << watch.err().toStdString();
    EXPECT_TRUE(watch.running());
    EXPECT_EQ(watch.endWith(test::Interrupt), 0) << watch.err().toStdString();
    EXPECT_EQ(watch.out(), "TOLVEK\tW-1\n");
    EXPECT_EQ(test::ReadBytes(request), RequestOf({BytesOf("W-1")}));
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
