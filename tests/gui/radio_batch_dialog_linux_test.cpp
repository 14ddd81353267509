// Many radios from the window: every connected radio read at once, and each radio read as it is
// plugged in, against radio emulators on a stand-in disk tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMap>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/RadioWatchWindow.h"
#include "gui/support/DialogFixture.h"
#include "request/FeatureSelection.h"
#include "requestfile/RequestFileIo.h"
#include "support/EmulatorProcess.h"
#include "support/FakeDisks.h"
#include "support/Hang.h"
#include "support/LinkImage.h"
#include "support/RecordBytes.h"
#include "support/RunProcess.h"
#include "support/ScriptedLink.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

constexpr int kLongestRead = 10'000;  // a silent radio takes two seconds; room for a slow machine

// A radio emulator on disk name of disks, plugged in: its image first, then its sysfs entry.
std::unique_ptr<EmulatorProcess> PlugIn(FakeDisks& disks, const QString& name,
                                        const QStringList& options) {
    auto radio = std::make_unique<EmulatorProcess>(QStringLiteral(RADIO_EMULATOR_BIN));
    if (!radio->start(QStringList{"--image", disks.device(name), "--create"} + options))
        return nullptr;
    disks.addDisk(name, true, {});
    return radio;
}

// Radios of every kind a read meets, plugged into disks: one to add (SN-B), one the request may
// hold (SN-C), one of a model not accepted, one that never answers.
std::vector<std::unique_ptr<EmulatorProcess>> PlugInABoxOfRadios(FakeDisks& disks) {
    std::vector<std::unique_ptr<EmulatorProcess>> radios;
    radios.push_back(PlugIn(disks, "sdb", {"--serial", "SN-B"}));
    radios.push_back(PlugIn(disks, "sdc", {"--serial", "SN-C"}));
    radios.push_back(PlugIn(disks, "sdd", {"--serial", "SN-D", "--model", "NOPE"}));
    radios.push_back(PlugIn(disks, "sde", {"--silent"}));
    return radios;
}

QStringList Rows(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < table.columnCount(); ++column)
            cells << table.item(row, column)->text();
        rows << cells.join(u'|');
    }
    return rows;
}

// What became of each radio by its disk, as the window's summary after reading them all words it:
// "DISK: MODEL SERIAL, RESULT" or "DISK: RESULT".
QMap<QString, QString> WindowResults(const QString& summary) {
    QMap<QString, QString> results;
    for (const QString& line : summary.split(u'\n').mid(1)) {
        const qsizetype disk = line.indexOf(QStringLiteral(": "));
        const qsizetype comma = line.lastIndexOf(QStringLiteral(", "));
        results[line.left(disk)] = comma < 0 ? line.mid(disk + 2) : line.mid(comma + 2);
    }
    return results;
}

// The lines of the window's summary after reading them all that name a radio not added, sorted:
// the lines the request tool gives on standard error for the same radios.
QStringList NotAddedLines(const QString& summary) {
    QStringList lines = summary.split(u'\n').mid(1);
    lines.removeIf([](const QString& line) { return line.endsWith(QStringLiteral(", added")); });
    lines.sort();
    return lines;
}

// The feature slots 0-2 of the record holding serial in the dialog's request; none when absent.
std::optional<FeatureSlots> SlotsOf(const DialogFixture& f, const std::string& serial) {
    const auto features = FeaturesBySerial(f.dialog->requestTable());
    const auto found = features.find(serial);
    return found == features.end() ? std::nullopt : std::optional(found->second);
}

// The watch window's box that asks for feature n.
QCheckBox* FeatureBox(const RadioWatchWindow& window, std::size_t n) {
    return window.findChild<QCheckBox*>(RadioWatchWindow::FeatureBoxName(n));
}

QTableWidget* RadioList(const RadioWatchWindow& window) {
    return window.findChild<QTableWidget*>(QStringLiteral("radios"));
}

}  // namespace

class RadioBatchDialogLinuxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAllReadsEveryRadioAtOnceAndSumsUp();
    void withNoRadioReadAllSaysWhy();
    void watchingReadsEachRadioAsItIsPluggedIn();
    void theWindowAndTheToolSayTheSameOfTheSameRadios();
    void aRadiosEndKeepsItsReasonInEveryWindow();
    void theWatchGivesTheTickedFeaturesToEachRadioItAdds();
    void readAllGivesTheWatchWindowsFeaturesAndRows();
    void theWindowNeverWaitsOnADisk();
    void aRadioBeingReadIsBusyForReadAll();
};

void RadioBatchDialogLinuxTest::readAllReadsEveryRadioAtOnceAndSumsUp() {
    FakeDisks disks;
    std::vector<std::unique_ptr<EmulatorProcess>> radios = PlugInABoxOfRadios(disks);
    radios.push_back(PlugIn(disks, "sdg", {"--silent"}));
    for (const auto& radio : radios) QVERIFY(radio);
    disks.addDisk("sdf", true, Bytes(64 * 512));  // a USB stick: never written to, not listed
    const Bytes stick = ReadBytes(disks.device("sdf"));

    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.add("SN-C");
    f.dialog->readAllRadios();
    // The window goes on meanwhile; a radio unplugged mid-read ends its own read only.
    f.add("TYPED");
    const std::string sdg = disks.device("sdg").toStdString();
    QVERIFY(QTest::qWaitFor([&] { return ReadSector(sdg, kCommandLba) != Sector{}; }));
    disks.removeDisk("sdg");
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));

    QCOMPARE(f.serials(), (QStringList{"SN-C", "TYPED", "SN-B"}));
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    const QStringList summary = f.prompts.shown[0].text.split(u'\n');
    QCOMPARE(summary.value(0), QStringLiteral("1 of 5 radios were added."));
    for (const QString& line :
         {disks.device("sdb") + ": TOLVEK SN-B, added",
          disks.device("sdc") + ": TOLVEK SN-C, already in the list",
          disks.device("sdd") + ": NOPE, model not accepted",
          disks.device("sde") + ": did not answer", disks.device("sdg") + ": disconnected"}) {
        QVERIFY2(summary.contains(line), qPrintable(f.prompts.shown[0].text));
    }
    QCOMPARE(ReadBytes(disks.device("sdf")), stick);
}

void RadioBatchDialogLinuxTest::withNoRadioReadAllSaysWhy() {
    FakeDisks disks;
    disks.addDisk("sdf", true, Bytes(64 * 512));
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.dialog->readAllRadios();
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }));
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(f.prompts.shown[0].text.startsWith(QStringLiteral("No radio was found")));
    QCOMPARE(f.prompts.shown[0].details,
             disks.device("sdf") + QStringLiteral(": no radio descriptor: it is not a radio."));
}

void RadioBatchDialogLinuxTest::watchingReadsEachRadioAsItIsPluggedIn() {
    FakeDisks disks;
    std::unique_ptr<EmulatorProcess> there = PlugIn(disks, "sdb", {"--serial", "THERE"});
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.dialog->setWatchingRadios(true);
    RadioWatchWindow* window = f.dialog->radioWatchWindow();
    QVERIFY(window && window->isVisible());
    auto* table = RadioList(*window);

    std::unique_ptr<EmulatorProcess> radio = PlugIn(disks, "sdc", {"--serial", "NEW-1"});
    QVERIFY(radio);
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 1; }, kLongestRead));
    QCOMPARE(Rows(*table), QStringList{disks.device("sdc") + "|TOLVEK|NEW-1|added"});
    // A radio connected before watching began is not read; typing goes on meanwhile.
    f.add("TYPED");
    QCOMPARE(f.serials(), (QStringList{"NEW-1", "TYPED"}));

    // Unplugged and plugged in again: read again.
    disks.removeDisk("sdc");
    QVERIFY(radio->stop());
    QTest::qWait(700);
    radio = PlugIn(disks, "sdc", {"--serial", "NEW-1"});
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 2; }, kLongestRead));
    QCOMPARE(Rows(*table).value(1), disks.device("sdc") + "|TOLVEK|NEW-1|already in the list");
    QCOMPARE(window->added(), 1);
    QCOMPARE(f.prompts.shown.size(), 0);

    window->findChild<QAbstractButton*>(QStringLiteral("stop"))->click();
    QVERIFY(QTest::qWaitFor([&] { return f.dialog->radioWatchWindow() == nullptr; }));
}

void RadioBatchDialogLinuxTest::theWindowAndTheToolSayTheSameOfTheSameRadios() {
    FakeDisks disks;
    const std::vector<std::unique_ptr<EmulatorProcess>> radios = PlugInABoxOfRadios(disks);
    for (const auto& radio : radios) QVERIFY(radio);

    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.add("SN-C");
    f.dialog->readAllRadios();
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));
    const QString summary = f.prompts.shown[0].text;
    QCOMPARE(WindowResults(summary).value(disks.device("sdb")), QStringLiteral("added"));

    // The tool reads the same radios into a request that holds SN-C too.
    const QTemporaryDir files;
    const QString request = files.filePath("dealer.sac");
    Request holding;
    holding.add(test::BytesOf("SN-C"));
    QCOMPARE(WriteRequestFile(request, BuildRequestFile(holding.table())), FileError::None);
    const auto places = disks.places();
    const ProcessRun tool =
        RunProcess(QStringLiteral(TARNWICK_REQUEST_BIN),
                   {"read", "--add", request, "--sysfs", QString::fromStdString(places.sysfsBlock),
                    "--dev", QString::fromStdString(places.devFolder)});
    QCOMPARE(tool.exitCode, 0);
    // The tool names on standard error every radio it did not add, in the window's very lines.
    QStringList toolLines = tool.err.split(u'\n', Qt::SkipEmptyParts);
    toolLines.sort();
    QCOMPARE(toolLines, NotAddedLines(summary));
}

void RadioBatchDialogLinuxTest::aRadiosEndKeepsItsReasonInEveryWindow() {
    FakeDisks disks;
    std::unique_ptr<EmulatorProcess> plain = PlugIn(disks, "sdc", {"--serial", "SN-C"});
    QVERIFY(plain);
    disks.mount(disks.device("sdb"), QStringLiteral("/media/radio"));
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.dialog->setWatchingRadios(true);
    RadioWatchWindow* window = f.dialog->radioWatchWindow();
    QVERIFY(window);
    auto* table = RadioList(*window);
    std::unique_ptr<EmulatorProcess> mounted = PlugIn(disks, "sdb", {"--serial", "SN-B"});
    QVERIFY(mounted);
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 1; }, kLongestRead));
    const QString words = QStringLiteral(
        "mounted on /media/radio: unmount it, and keep automounters away from the radio");
    QCOMPARE(Rows(*table), QStringList{disks.device("sdb") + "|||" + words});

    f.dialog->readAllRadios();
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));
    const QStringList summary = f.prompts.shown[0].text.split(u'\n');
    QCOMPARE(summary.value(0), QStringLiteral("1 of 2 radios were added."));
    QVERIFY2(summary.contains(disks.device("sdb") + ": " + words),
             qPrintable(f.prompts.shown[0].text));
}

void RadioBatchDialogLinuxTest::theWatchGivesTheTickedFeaturesToEachRadioItAdds() {
    FakeDisks disks;
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    // A serial in the list already, with Roaming asked for.
    f.add("KEPT");
    f.clickRows({0});
    f.box(2)->click();
    const FeatureSlots kept = *SlotsOf(f, "KEPT");
    QCOMPARE(kept[2], FeatureAskedFor(2));

    f.dialog->setWatchingRadios(true);
    RadioWatchWindow* window = f.dialog->radioWatchWindow();
    QVERIFY(window);
    auto* caption = window->findChild<QGroupBox*>(QStringLiteral("features"));
    QVERIFY(caption);
    QCOMPARE(caption->title(), QStringLiteral("Features for the radios read here"));
    // Labelled as the dialog's boxes are, unticked.
    const QString labels[] = {QStringLiteral("Quorin Plus"), QStringLiteral("DMRA  ARC4"),
                              QStringLiteral("Roaming")};
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        QVERIFY2(FeatureBox(*window, n), qPrintable(labels[n]));
        QCOMPARE(FeatureBox(*window, n)->text(), labels[n]);
        QVERIFY(!FeatureBox(*window, n)->isChecked());
    }
    FeatureBox(*window, 0)->click();
    FeatureBox(*window, 1)->click();
    auto* table = RadioList(*window);

    std::unique_ptr<EmulatorProcess> added = PlugIn(disks, "sdb", {"--serial", "NEW-1"});
    std::unique_ptr<EmulatorProcess> there = PlugIn(disks, "sdc", {"--serial", "KEPT"});
    QVERIFY(added && there);
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 2; }, kLongestRead));
    QCOMPARE(SlotsOf(f, "NEW-1"),
             std::optional(FeatureSlots{FeatureAskedFor(0), FeatureAskedFor(1), kFeatureUnset}));
    // The radio already in the list is left as it is.
    QCOMPARE(SlotsOf(f, "KEPT"), std::optional(kept));

    // Opened again, the window asks for nothing until a box is ticked anew.
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return f.dialog->radioWatchWindow() == nullptr; }));
    f.dialog->setWatchingRadios(true);
    window = f.dialog->radioWatchWindow();
    for (std::size_t n = 0; n < kFeatureCount; ++n) QVERIFY(!FeatureBox(*window, n)->isChecked());
    table = RadioList(*window);
    std::unique_ptr<EmulatorProcess> plain = PlugIn(disks, "sdd", {"--serial", "NEW-2"});
    QVERIFY(plain);
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 1; }, kLongestRead));
    QCOMPARE(SlotsOf(f, "NEW-2"), std::optional(kNoFeatures));
}

void RadioBatchDialogLinuxTest::readAllGivesTheWatchWindowsFeaturesAndRows() {
    FakeDisks disks;
    std::unique_ptr<EmulatorProcess> first = PlugIn(disks, "sdb", {"--serial", "NEW-1"});
    std::unique_ptr<EmulatorProcess> second = PlugIn(disks, "sdc", {"--serial", "NEW-2"});
    QVERIFY(first && second);
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.dialog->setWatchingRadios(true);
    RadioWatchWindow* window = f.dialog->radioWatchWindow();
    QVERIFY(window);
    FeatureBox(*window, 0)->click();
    FeatureBox(*window, 2)->click();

    // The radios were connected before the window opened: only Read all reads them, here the
    // window's own.
    window->findChild<QAbstractButton*>(QStringLiteral("readAll"))->click();
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));
    QVERIFY(f.prompts.shown[0].text.startsWith(QStringLiteral("2 of 2 radios were added.")));
    const FeatureSlots ticked{FeatureAskedFor(0), kFeatureUnset, FeatureAskedFor(2)};
    QCOMPARE(SlotsOf(f, "NEW-1"), std::optional(ticked));
    QCOMPARE(SlotsOf(f, "NEW-2"), std::optional(ticked));
    // The window lists them with those it read itself.
    auto* table = RadioList(*window);
    QStringList rows = Rows(*table);
    rows.sort();
    QCOMPARE(rows, (QStringList{disks.device("sdb") + "|TOLVEK|NEW-1|added",
                                disks.device("sdc") + "|TOLVEK|NEW-2|added"}));
    QCOMPARE(window->added(), 2);

    // With the window closed, Read all asks for no feature.
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return f.dialog->radioWatchWindow() == nullptr; }));
    std::unique_ptr<EmulatorProcess> third = PlugIn(disks, "sdd", {"--serial", "NEW-3"});
    QVERIFY(third);
    f.dialog->findChild<QAction*>(QStringLiteral("readAllRadios"))->trigger();
    QVERIFY(QTest::qWaitFor([&] { return f.prompts.shown.size() == 2; }, kLongestRead));
    QCOMPARE(SlotsOf(f, "NEW-3"), std::optional(kNoFeatures));
}

// A radio whose disk hangs while it is looked at and again while its link is let go of.
struct HangingRadio {
    ScriptedLink link;
    Hang look;
    std::atomic<bool> answered = false;
    Hang linkEnd;
    std::atomic<bool> linkEnded = false;
};

void RadioBatchDialogLinuxTest::theWindowNeverWaitsOnADisk() {
    FakeDisks disks;
    disks.addDisk("sdb", true, RadioImage());
    // The mount table is a fifo: the look at the radio's disk, which asks whether it is mounted,
    // waits until a writer comes, and reads that it is not when the writer goes.
    DiskPlaces places = disks.places();
    places.mountTable = disks.device("mounts").toStdString();
    const QByteArray table = QFile::encodeName(disks.device("mounts"));
    QCOMPARE(::mkfifo(table.constData(), 0600), 0);
    const auto radio = std::make_shared<HangingRadio>();
    radio->link.radio = AnsweringRadio("TOLVEK", "SN-B");
    const std::jthread answer([radio, table] {
        radio->look.wait();
        // Opened once the look has opened its end: until then the fifo has no reader.
        for (int tries = 0; tries < 5000; ++tries) {
            if (const int fd = ::open(table.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                ::close(fd);
                radio->answered = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto letGo = qScopeGuard([radio] {
        radio->look.letGo();
        radio->linkEnd.letGo();
    });
    ScriptedPrompts prompts;
    const RadioSources radios{{}, places, [radio](const std::string&) {
                                  return std::make_unique<ForwardedLink>(radio->link, [radio] {
                                      radio->linkEnd.wait();
                                      radio->linkEnded = true;
                                  });
                              }};
    CTarnwickDlg dialog(DialogContext{prompts, DialogFixture::EnglishLanguageFile(), std::nullopt,
                                      QStringLiteral("Tarnwick"), radios});
    dialog.show();

    bool turnedWhileLooking = false;
    QTimer::singleShot(0, &dialog, [&] { turnedWhileLooking = !radio->answered; });
    dialog.readAllRadios();
    QVERIFY(QTest::qWaitFor([&] { return turnedWhileLooking; }, 1000));
    radio->look.letGo();
    // The radio is read, and the summary shown, while its link is still being let go of.
    QVERIFY(QTest::qWaitFor([&] { return !prompts.shown.isEmpty(); }, kLongestRead));
    QVERIFY(!radio->linkEnded);
    QVERIFY(prompts.shown[0].text.startsWith(QStringLiteral("1 of 1 radios were added.")));
    radio->linkEnd.letGo();
    QVERIFY(QTest::qWaitFor([&] { return radio->linkEnded.load(); }));
}

// One disk, one reader: while Read reads a radio, reading all of them finds it busy, which sends
// no one to mend permissions.
void RadioBatchDialogLinuxTest::aRadioBeingReadIsBusyForReadAll() {
    FakeDisks disks;
    const std::unique_ptr<EmulatorProcess> radio = PlugIn(disks, "sdb", {"--silent"});
    QVERIFY(radio);
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.dialog->onRead();
    const std::string sdb = disks.device("sdb").toStdString();
    QVERIFY(QTest::qWaitFor([&] { return ReadSector(sdb, kCommandLba) != Sector{}; }));
    f.dialog->readAllRadios();
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));
    QCOMPARE(f.prompts.takeTexts(), QStringList{"0 of 1 radios were added.\n" +
                                                disks.device("sdb") + ": busy: being read"});
    QVERIFY(f.dialog->isReading());
    // Read goes on, and ends as a silent radio's read does.
    QVERIFY(QTest::qWaitFor([&] { return !f.dialog->isReading(); }, kLongestRead));
    QVERIFY(f.prompts.shown.isEmpty());
}

QTEST_MAIN(RadioBatchDialogLinuxTest)
#include "radio_batch_dialog_linux_test.moc"
