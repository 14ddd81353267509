// Many radios from the window: every connected radio read at once, and each radio read as it is
// plugged in, against radio emulators on a stand-in disk tree.
#include <QAbstractButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "app/RadioWatchWindow.h"
#include "gui/support/DialogFixture.h"
#include "support/EmulatorProcess.h"
#include "support/FakeDisks.h"
#include "support/LinkImage.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

constexpr int kLongestRead = 10'000;  // a silent radio takes two seconds; room for a slow machine

// A radio emulator on disk name of disks, plugged in: its image first, then its sysfs entry.
std::unique_ptr<EmulatorProcess> PlugIn(FakeDisks& disks, const QString& name,
                                        const QStringList& options) {
    // The emulator runs from the path in RADIO_EMULATOR_BIN and creates its own image at the
    // disk's device path; the caller's options, such as a serial, a model or --silent, come after.
    auto radio = std::make_unique<EmulatorProcess>(QStringLiteral(RADIO_EMULATOR_BIN));
    if (!radio->start(QStringList{"--image", disks.device(name), "--create"} + options))
        return nullptr;
    // The disk appears only once the emulator has started, so the image is there before the sysfs
    // entry. If start fails, the disk is never added and nullptr is returned, which each caller
    // checks with QVERIFY.
    disks.addDisk(name, true, {});
    return radio;
}

// Column 0 is skipped and the rest are joined with '|'; for example, "<sdc
// device>|TOLVEK|NEW-1|added". Every cell from column 1 on must hold an item, since item() is
// dereferenced without a check.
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

}  // namespace

// Each slot builds its own FakeDisks and fixture, so no disk or radio carries over from one test
// to the next.
class RadioBatchDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAllReadsEveryRadioAtOnceAndSumsUp();
    void withNoRadioReadAllSaysWhy();
    void watchingReadsEachRadioAsItIsPluggedIn();
};

void RadioBatchDialogTest::readAllReadsEveryRadioAtOnceAndSumsUp() {
    FakeDisks disks;
    std::vector<std::unique_ptr<EmulatorProcess>> radios;
    radios.push_back(PlugIn(disks, "sdb", {"--serial", "SN-B"}));
    radios.push_back(PlugIn(disks, "sdc", {"--serial", "SN-C"}));
    radios.push_back(PlugIn(disks, "sdd", {"--serial", "SN-D", "--model", "NOPE"}));
    radios.push_back(PlugIn(disks, "sde", {"--silent"}));
    // sdg is silent, so its read stays open long enough for it to be unplugged partway through.
    radios.push_back(PlugIn(disks, "sdg", {"--silent"}));
    for (const auto& radio : radios) QVERIFY(radio);
    disks.addDisk("sdf", true, Bytes(64 * 512));  // a USB stick: never written to, not listed
    // The stick's bytes are kept so the end of the test can show that reading all left them
    // untouched.
    const Bytes stick = ReadBytes(disks.device("sdf"));

    DialogFixture f(DialogFixture::EnglishLanguageFile(), nullptr, disks.places());
    f.add("SN-C");
    f.dialog->readAllRadios();
    // The window goes on meanwhile; a radio unplugged mid-read ends its own read only.
    f.add("TYPED");
    const std::string sdg = disks.device("sdg").toStdString();
    // A non-zero command sector on sdg means the read has reached it, so the removal that follows
    // lands during its read.
    QVERIFY(QTest::qWaitFor([&] { return ReadSector(sdg, kCommandLba) != Sector{}; }));
    disks.removeDisk("sdg");
    QVERIFY(QTest::qWaitFor([&] { return !f.prompts.shown.isEmpty(); }, kLongestRead));

    // SN-C stays single because it was listed already, and SN-B lands after TYPED because its read
    // finishes after that typing.
    QCOMPARE(f.serials(), (QStringList{"SN-C", "TYPED", "SN-B"}));
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    const QStringList summary = f.prompts.shown[0].text.split(u'\n');
    // Five radios are counted because sdf, with no radio descriptor, is not one of them.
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

void RadioBatchDialogTest::withNoRadioReadAllSaysWhy() {
    FakeDisks disks;
    disks.addDisk("sdf", true, Bytes(64 * 512));
    DialogFixture f(DialogFixture::EnglishLanguageFile(), nullptr, disks.places());
    f.dialog->readAllRadios();
    // The count is checked at once, with no wait, so the no-radio summary is already shown when
    // readAllRadios returns.
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(f.prompts.shown[0].text.startsWith(QStringLiteral("No radio was found")));
    QCOMPARE(f.prompts.shown[0].details,
             disks.device("sdf") + QStringLiteral(": no radio descriptor: it is not a radio."));
}

void RadioBatchDialogTest::watchingReadsEachRadioAsItIsPluggedIn() {
    FakeDisks disks;
    // THERE is connected before watching starts, so the watch never lists it; the table's first
    // row is the later sdc.
    std::unique_ptr<EmulatorProcess> there = PlugIn(disks, "sdb", {"--serial", "THERE"});
    DialogFixture f(DialogFixture::EnglishLanguageFile(), nullptr, disks.places());
    f.dialog->setWatchingRadios(true);
    RadioWatchWindow* window = f.dialog->radioWatchWindow();
    QVERIFY(window && window->isVisible());
    // No object name is given, so findChild returns the first QTableWidget it finds in the window.
    auto* table = window->findChild<QTableWidget*>();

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
    // sdc stays absent for 700 ms before it returns under the same name.
    QTest::qWait(700);
    radio = PlugIn(disks, "sdc", {"--serial", "NEW-1"});
    QVERIFY(QTest::qWaitFor([&] { return table->rowCount() == 2; }, kLongestRead));
    QCOMPARE(Rows(*table).value(1), disks.device("sdc") + "|TOLVEK|NEW-1|already in the list");
    // The second read found NEW-1 already listed, so the count stays at 1. The watch shows its
    // results in its table, not in a prompt.
    QCOMPARE(window->added(), 1);
    QCOMPARE(f.prompts.shown.size(), 0);

    // Stopping closes the window, after which the dialog's radioWatchWindow() returns nullptr,
    // which the test waits for.
    window->findChild<QAbstractButton*>(QStringLiteral("stop"))->click();
    QVERIFY(QTest::qWaitFor([&] { return f.dialog->radioWatchWindow() == nullptr; }));
}

QTEST_MAIN(RadioBatchDialogTest)
#include "radio_batch_dialog_test.moc"
