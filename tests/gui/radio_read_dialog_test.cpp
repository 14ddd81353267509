// The radio read as the dialog runs it, with a scripted link and ticks delivered by hand.
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "gui/support/DialogFixture.h"
#include "radio/protocol/CommandTable.h"
#include "radio/protocol/FramePacker.h"
#include "radio/protocol/IdentityReply.h"
#include "support/IdentityFrames.h"
#include "support/RecordBytes.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

std::vector<std::uint8_t> IdentityReplyFrame(std::string_view model, std::string_view serial) {
    return test::IdentityReplyFrame(IdentityReplyCode(kFirstReadStep), BytesOf(model),
                                    BytesOf(serial));
}

}  // namespace

class RadioReadDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAppendsTheRadiosSerial();
    void serialThatCannotBeTakenShowsWhyAfterTheTimerStopped_data();
    void serialThatCannotBeTakenShowsWhyAfterTheTimerStopped();
    void noLinkShowsTheMessageAndStartsNothing();
    void readAtTheLimitOpensNoLink();
    void slowOpenLeavesTheDialogResponsive();
    void readStaysOffWhileTheLinkOpensAndAfterwardsFollowsTheInputMethod();
    void readPressedAgainDuringAReadStartsAfresh();
};

void RadioReadDialogTest::readAppendsTheRadiosSerial() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(f.read());
    QVERIFY(f.dialog->isReading());
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.link.enums, 1);
    QCOMPARE(f.link.sent, std::vector<std::uint16_t>{IdentityQueryCommand(kFirstReadStep)});
    f.dialog->onReadTick();
    QCOMPARE(f.dialog->requestTable().count(), 0);
    f.link.reply = IdentityReplyFrame("TOLVEK", "RADIO-77");
    f.dialog->onReadTick();
    QCOMPARE(f.serials(), QStringList{"RADIO-77"});
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.prompts.shown.size(), 0);
    QVERIFY(f.dialog->hasUnsavedChanges());
    QCOMPARE(f.link.closed, std::vector{ScriptedLink::kHandle});
}

void RadioReadDialogTest::serialThatCannotBeTakenShowsWhyAfterTheTimerStopped_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("text");
    const QString duplicate = "The serial number already exist!";
    // A serial already there is a duplicate even when the table has filled up meanwhile.
    QTest::newRow("duplicate") << 1 << "RADIO-0" << duplicate;
    QTest::newRow("duplicate in a full table") << 1000 << "RADIO-0" << duplicate;
    QTest::newRow("full table") << 1000 << "RADIO-NEW"
                                << "The request already holds 1000 serial numbers. The serial "
                                   "number read from the radio was not added.";
}

void RadioReadDialogTest::serialThatCannotBeTakenShowsWhyAfterTheTimerStopped() {
    QFETCH(int, filled);
    QFETCH(QString, serial);
    QFETCH(QString, text);
    DialogFixture f;
    f.add("RADIO-0");
    QVERIFY(f.read());
    // Add stays usable during a read.
    for (int i = 1; i < filled; ++i) f.add(QStringLiteral("SN%1").arg(i));
    f.link.reply = IdentityReplyFrame("GARNEL", serial.toStdString());
    QList<bool> readingUnderTheBox;
    QList<bool> readEnabledUnderTheBox;
    f.prompts.onShow = [&] {
        readingUnderTheBox.append(f.dialog->isReading());
        readEnabledUnderTheBox.append(f.control(IDC_READ)->isEnabled());
    };
    f.dialog->onReadTick();
    QCOMPARE(f.prompts.takeTexts(), QStringList{text});
    QCOMPARE(readingUnderTheBox, QList<bool>{false});
    // Read comes back only once the box is closed.
    QCOMPARE(readEnabledUnderTheBox, QList<bool>{false});
    QCOMPARE(f.dialog->requestTable().count(), filled);
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
}

void RadioReadDialogTest::noLinkShowsTheMessageAndStartsNothing() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.link.openResult = RadioLink::kNoLink;
    QVERIFY(f.read());
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("No radio was found on the programming cable. "
                            "Connect the radio, switch it on and try again."));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("ZOR Halvard"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
    QVERIFY(f.link.sent.empty());
}

void RadioReadDialogTest::readAtTheLimitOpensNoLink() {
    DialogFixture f;
    for (int i = 0; i < kRequestCapacity; ++i) f.add(QStringLiteral("SN%1").arg(i));
    QVERIFY(f.read());
    QCOMPARE(f.link.enums, 0);
    QCOMPARE(f.link.opens, 0);
    QVERIFY(!f.dialog->isReading());
    QCOMPARE(f.prompts.shown.size(), 0);
}

// A radio disk can take seconds a sector: the open must not hold up the dialog's thread.
void RadioReadDialogTest::slowOpenLeavesTheDialogResponsive() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.link.holdOpen();
    f.dialog->onRead();
    // Back at once, with the open still under way and Read disabled meanwhile.
    QVERIFY(f.dialog->isOpeningLink());
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.link.opens, 0);
    // The dialog keeps working: a serial can be added while the radio is opened.
    f.add("TYPED-1");
    QCOMPARE(f.serials(), QStringList{"TYPED-1"});
    // A second press while the open runs starts nothing more.
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.dialog->onRead();
    f.link.releaseOpen();
    QVERIFY(f.finishOpening());
    QVERIFY(f.dialog->isReading());
    QCOMPARE(f.link.opens, 1);
    QCOMPARE(f.link.sent.size(), 1u);
}

// Pressing Read while the link opens does nothing, so nothing turns it on then; a failed open
// leaves it as the input method chosen meanwhile says.
void RadioReadDialogTest::readStaysOffWhileTheLinkOpensAndAfterwardsFollowsTheInputMethod() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.link.openResult = RadioLink::kNoLink;
    f.link.holdOpen();
    f.dialog->onRead();
    f.control<QAbstractButton>(IDC_MANUAL)->click();
    f.add("TYPED-1");
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    f.control<QAbstractButton>(IDC_MANUAL)->click();
    f.link.releaseOpen();
    QVERIFY(f.finishOpening());
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    QVERIFY(f.control(IDC_ADD)->isEnabled());
}

void RadioReadDialogTest::readPressedAgainDuringAReadStartsAfresh() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(f.read());
    for (int tick = 0; tick < 15; ++tick) f.dialog->onReadTick();
    QCOMPARE(f.link.sent.size(), 2u);
    f.link.openResult = RadioLink::kNoLink;
    f.control<QAbstractButton>(IDC_MANUAL)->click();
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(f.read());
    // The failed open ended the earlier read: no timer runs under the message.
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
}

QTEST_MAIN(RadioReadDialogTest)
#include "radio_read_dialog_test.moc"
