// Radios coming into a request: which disks are read and which are told of, what the request makes
// of each serial with the features asked for, and the watch's disks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "radio/MassStorageLink.h"
#include "radioimport/RadioEnd.h"
#include "radioimport/RadioImport.h"
#include "request/Request.h"
#include "support/FakeDisks.h"
#include "support/FileBytes.h"
#include "support/LinkImage.h"
#include "support/RecordBytes.h"
#include "support/ScriptedLink.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using End = RadioOutcome::End;
using Added = Request::AddResult;

// Radio emulation without processes: the disks of a stand-in tree, each with a scripted link.
class Radios {
public:
    Radios() : application_(argc_, nullptr) {}

    // A radio on disk name that answers with serial; plugged in.
    void plug(const QString& name, const std::string& serial, bool removable = true) {
        disks.addDisk(name, removable, test::RadioImage());
        links[disks.device(name).toStdString()].radio = test::AnsweringRadio("TOLVEK", serial);
    }
    RadioSources sources(std::vector<std::string> devices = {}) {
        return {std::move(devices), disks.places(), [this](const std::string& disk) {
                    return std::make_unique<test::ForwardedLink>(links[disk]);
                }};
    }
    std::string device(const QString& name) const { return disks.device(name).toStdString(); }

    test::FakeDisks disks;
    std::map<std::string, test::ScriptedLink> links;

private:
    int argc_ = 0;
    QCoreApplication application_;
};

std::string SerialOf(const RadioEnd& end) {
    return end.serial ? std::string(end.serial->bytes().begin(), end.serial->bytes().end()) : "";
}

TEST(RadioImportTest, ReadsTheRadiosTellsOfDisksThatCannotBeUsedAndPassesOverTheRest) {
    Radios radios;
    radios.plug("sdb", "SN-B");
    radios.plug("sdc", "KEPT");
    radios.plug("sdd", "MOUNTED");
    radios.disks.mount(radios.disks.device("sdd") + "1", "/media/radio");
    radios.disks.addDisk("sde", true, test::Bytes(test::kImageSectors * kSectorSize));  // a stick
    radios.plug("sdf", "SN-F", false);  // the descriptor decides, whatever the removable flag
    Request request;
    const FeatureSlots kept = {kFeatureUnset, kFeatureUnset, FeatureAskedFor(2)};
    request.add(BytesOf("KEPT"), kept);

    RadioImport import(&request, radios.sources());
    import.setFeatures({true, false, false});
    std::map<std::string, RadioEnd> told;
    QObject::connect(&import, &RadioImport::radioEnded,
                     [&](const RadioEnd& end) { told.emplace(end.disk, end); });
    std::optional<RadioImportReport> report;
    QObject::connect(&import, &RadioImport::finished,
                     [&](const RadioImportReport& r) { report = r; });
    ASSERT_TRUE(import.readAll());
    EXPECT_FALSE(import.readAll());  // one at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.has_value(); }, 10'000));

    ASSERT_EQ(report->disks.size(), 5u);
    ASSERT_EQ(report->radios.size(), 4u);
    ASSERT_EQ(told.size(), 4u);
    const RadioEnd& added = told.at(radios.device("sdb"));
    EXPECT_EQ(added.result, RadioEnd::Result(Added::Added));
    EXPECT_EQ(added.model, "TOLVEK");
    EXPECT_EQ(SerialOf(added), "SN-B");
    EXPECT_EQ(told.at(radios.device("sdc")).result, RadioEnd::Result(Added::Duplicate));
    const RadioEnd& mounted = told.at(radios.device("sdd"));
    EXPECT_EQ(mounted.result, RadioEnd::Result(End::NotOpened));
    EXPECT_EQ(mounted.unusable.reason, DiskVerdict::Reason::Mounted);
    EXPECT_EQ(mounted.unusable.mountPoint, "/media/radio");
    // The radio added asks for the feature ticked; the one the request holds is left as it is.
    EXPECT_EQ(test::FeaturesBySerial(request.table()),
              (std::map<std::string, FeatureSlots>{
                  {"KEPT", kept},
                  {"SN-B", {FeatureAskedFor(0), kFeatureUnset, kFeatureUnset}},
                  {"SN-F", {FeatureAskedFor(0), kFeatureUnset, kFeatureUnset}}}));
    EXPECT_FALSE(report->allAdded());

    // Without a request, a radio is only read.
    RadioImport reader(nullptr, radios.sources({radios.device("sdb")}));
    std::vector<RadioEnd> read;
    QObject::connect(&reader, &RadioImport::radioEnded,
                     [&](const RadioEnd& end) { read.push_back(end); });
    reader.readAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read.empty(); }, 10'000));
    EXPECT_EQ(read[0].result, RadioEnd::Result(End::SerialRead));
    EXPECT_EQ(request.count(), 3);
}

TEST(RadioImportTest, WithNoRadioReadsNothingAndKeepsWhatTheLookFound) {
    Radios radios;
    radios.plug("sdb", "MOUNTED");
    radios.disks.mount(radios.disks.device("sdb"), "/media/radio");
    radios.disks.addDisk("sdc", true, test::Bytes(test::kImageSectors * kSectorSize));
    Request request;
    RadioImport import(&request, radios.sources());
    int told = 0;
    QObject::connect(&import, &RadioImport::radioEnded, [&] { ++told; });
    std::optional<RadioImportReport> report;
    QObject::connect(&import, &RadioImport::finished,
                     [&](const RadioImportReport& r) { report = r; });
    import.readAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.has_value(); }));
    EXPECT_FALSE(report->radioFound());
    EXPECT_EQ(report->disks.size(), 2u);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(radios.links.at(radios.device("sdb")).opens, 0);
}

TEST(RadioImportTest, TheWatchReadsOnlyTheDevicesNamed) {
    Radios radios;
    Request request;
    RadioImport import(&request, radios.sources({radios.device("sdc")}));
    std::vector<RadioEnd> told;
    QObject::connect(&import, &RadioImport::radioEnded,
                     [&](const RadioEnd& end) { told.push_back(end); });
    import.watch();
    radios.plug("sdb", "OTHER");
    radios.plug("sdc", "NAMED");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 10'000));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(SerialOf(told[0]), "NAMED");
    EXPECT_EQ(request.count(), 1);
    // The disk not named was never looked at for a link.
    EXPECT_EQ(radios.links.at(radios.device("sdb")).opens, 0);
}

// The look at a disk decides whether it is a radio; its link does not look again. A disk that
// holds no radio's descriptor any more when the link opens it for the read has changed since the
// look, and is said to have changed, never to be out of reach.
TEST(RadioImportTest, ADiskThatChangedAfterTheLookIsSaidToHaveChanged) {
    Radios radios;
    radios.disks.addDisk("sdb", true, test::RadioImage());
    const RadioSources sources{{}, radios.disks.places(), [](const std::string& disk) {
                                   // A stick takes the radio's place between the look and the
                                   // read.
                                   test::WriteBytes(disk,
                                                    test::Bytes(test::kImageSectors * kSectorSize));
                                   return std::make_unique<MassStorageLink>(disk);
                               }};
    RadioImport import(nullptr, sources);
    std::optional<RadioImportReport> report;
    QObject::connect(&import, &RadioImport::finished,
                     [&](const RadioImportReport& r) { report = r; });
    import.readAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.has_value(); }, 10'000));
    ASSERT_EQ(report->radios.size(), 1u);
    EXPECT_EQ(report->radios[0].result, RadioEnd::Result(End::Changed));
    EXPECT_TRUE(TextOf(report->radios[0]).result.startsWith(u"changed: no longer a radio"))
        << TextOf(report->radios[0]).result.toStdString();
}

// One disk, one reader: a radio that one read has is busy for every other, which starts
// nothing there.
TEST(RadioImportTest, ARadioBeingReadIsBusyForAnotherRead) {
    Radios radios;
    radios.plug("sdb", "SN-B");
    radios.links[radios.device("sdb")].holdOpen();
    const RadioSources sources = radios.sources();
    Request request;
    RadioImport first(&request, sources);
    RadioImport second(&request, sources);
    std::vector<RadioImportReport> reports;
    for (RadioImport* import : {&first, &second}) {
        QObject::connect(import, &RadioImport::finished,
                         [&](const RadioImportReport& r) { reports.push_back(r); });
    }
    first.readAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return radios.links[radios.device("sdb")].enums == 1; }));
    second.readAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 10'000));
    ASSERT_EQ(reports[0].radios.size(), 1u);
    EXPECT_EQ(TextOf(reports[0].radios[0]).result.toStdString(), "busy: being read");
    radios.links[radios.device("sdb")].releaseOpen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10'000));
    EXPECT_EQ(reports[1].radios.at(0).result, RadioEnd::Result(Added::Added));
    EXPECT_EQ(radios.links.at(radios.device("sdb")).opens, 1);
}

// A disk's path keeps its bytes from the look to the words: one that is not text is shown with
// each such byte as \xNN, as every file name is, never as a replacement character.
TEST(RadioImportTest, ADiskPathThatIsNoTextIsShownEscaped) {
    const RadioEnd end{
        "/dev/disk/by-id/usb-R\xE9"
        "dio",
        {},
        {},
        End::Disconnected};
    EXPECT_EQ(LineOf(end).toStdString(), "/dev/disk/by-id/usb-R\\xE9dio: disconnected");
}

}  // namespace
}  // namespace tarnwick
