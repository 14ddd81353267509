// The radio read as the dialog runs it, with a scripted link and ticks delivered by hand.
#include <QAbstractButton>
#include <QTest>

#include "gui/support/DialogFixture.h"
#include "radio/CommandTable.h"
#include "radio/FramePacker.h"
#include "radio/IdentityReply.h"
#include "support/IdentityFrames.h"
#include "support/RecordBytes.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

std::vector<std::uint8_t> IdentityReplyFrame(std::string_view model, std::string_view serial) {
    return test::IdentityReplyFrame(IdentityReplyCode(kFirstReadStep), Bytes(model), Bytes(serial));
}

}  // namespace

class RadioReadDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAppendsTheRadiosSerial();
    void serialReadTwiceIsADuplicate();
    void noLinkShowsTheMessageAndStartsNothing();
    void readAtTheLimitOpensNoLink();
};

void RadioReadDialogTest::readAppendsTheRadiosSerial() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.dialog->OnRead();
    QVERIFY(f.dialog->isReading());
    QVERIFY(!f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.link.writes, 1);
    f.dialog->OnTimer(1);
    QCOMPARE(f.dialog->requestTable().count(), 0);
    f.link.reply = IdentityReplyFrame("TOLVEK", "RADIO-77");
    f.dialog->OnTimer(2);  // not the read's timer
    QCOMPARE(f.dialog->requestTable().count(), 0);
    f.dialog->OnTimer(1);
    QCOMPARE(f.serials(), QStringList{"RADIO-77"});
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.prompts.shown.size(), 0);
    QVERIFY(f.dialog->hasUnsavedChanges());
}

void RadioReadDialogTest::serialReadTwiceIsADuplicate() {
    DialogFixture f;
    f.add("RADIO-77");
    f.dialog->OnRead();
    f.link.reply = IdentityReplyFrame("GARNEL", "RADIO-77");
    f.dialog->OnTimer(1);
    QCOMPARE(f.prompts.takeTexts(), QStringList{"The serial number already exist!"});
    QCOMPARE(f.dialog->requestTable().count(), 1);
    QVERIFY(!f.dialog->isReading());
}

void RadioReadDialogTest::noLinkShowsTheMessageAndStartsNothing() {
    DialogFixture f;
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.link.openResult = RadioLink::kNoLink;
    f.dialog->OnRead();
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("No radio was found on the programming cable. "
                            "Connect the radio, switch it on and try again."));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("ZOR Halvard"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    QVERIFY(!f.dialog->isReading());
    QVERIFY(f.control(IDC_READ)->isEnabled());
    QCOMPARE(f.link.writes, 0);
}

void RadioReadDialogTest::readAtTheLimitOpensNoLink() {
    DialogFixture f;
    for (int i = 0; i < kRequestCapacity; ++i) f.add(QStringLiteral("SN%1").arg(i));
    f.dialog->OnRead();
    QCOMPARE(f.link.opens, 0);
    QVERIFY(!f.dialog->isReading());
    QCOMPARE(f.prompts.shown.size(), 0);
}

QTEST_MAIN(RadioReadDialogTest)
#include "radio_read_dialog_test.moc"
