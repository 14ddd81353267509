// Typing, adding, deleting and the feature boxes, through the dialog's handlers.
#include <QAbstractButton>
#include <QTest>

#include "gui/support/DialogFixture.h"
#include "request/FeatureSelection.h"
#include "support/CtypeLocale.h"
#include "support/RecordBytes.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The dialog's fixed messages, compared word for word, spelling included.
const QString kDiffer = QStringLiteral("The serial number is different, please input again!");
const QString kEmpty = QStringLiteral("The serial number is empty!");
const QString kExists = QStringLiteral("The serial number already exist!");

// The plain bytes of a row's stored record; its first bytes are the feature slots that the boxes
// show.
SerialRecord PlainOf(const CTarnwickDlg& dialog, int row) {
    return DescrambleRecord(dialog.requestTable().slots()[row]);
}

// The enabled state of each control, in the order given, for one comparison against a list of
// bools.
QList<bool> Enabled(const DialogFixture& f, std::initializer_list<ControlId> ids) {
    QList<bool> out;
    for (ControlId id : ids) out.append(f.control(id)->isEnabled());
    return out;
}

}  // namespace

class RequestListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRefusesWithTheFixedMessages();
    void addShowsTheSerialDecoded();
    void serialLongerThanTheFieldIsRefused();
    void inputMethodButtons();
    void deleteRemovesTheLastSelectedRow();
    void deleteOfTheLastRowClearsItsSlotAndTheBoxes();
    void deleteBeforeAnyRowWasPickedShowsNothing();
    void deleteAllAsksFirst();
    void tableFullDisablesAddAndRead();
    void featureBoxesEditTheCurrentRecord();
    void clickShowsTheFirstSelectedRow();
    void changesAreUnsavedUntilWritten();
};

void RequestListTest::addRefusesWithTheFixedMessages() {
    DialogFixture f;
    // The confirmation is case-sensitive: abc against ABC is refused as different. Empty fields
    // give the empty message, and a second A100 gives the duplicate message, which leaves one row.
    f.add("abc", "ABC");
    f.add("", "");
    f.add("A100");
    f.add("A100");
    QCOMPARE(f.prompts.shown.size(), 3);
    QCOMPARE(f.prompts.takeTexts(), (QStringList{kDiffer, kEmpty, kExists}));
    QCOMPARE(f.dialog->requestTable().count(), 1);
    // The confirmation also runs when the confirm edit merely loses the focus.
    f.control<QLineEdit>(IDC_SERIAL)->setText("abc");
    f.control<QLineEdit>(IDC_CONFIRM)->setText("abC");
    f.dialog->onConfirmLostFocus();
    QCOMPARE(f.prompts.shown.last().text, kDiffer);
    QCOMPARE(f.prompts.shown.last().caption, QStringLiteral("Tarnwick"));
    QCOMPARE(f.prompts.shown.last().icon, Prompts::Icon::Exclamation);
}

void RequestListTest::addShowsTheSerialDecoded() {
    DialogFixture f;
    f.add("SN-0001");
    f.add("SN-0002");
    f.add("0123456789ABCDEF");
    QCOMPARE(f.serials(), (QStringList{"SN-0001", "SN-0002", "0123456789ABCDEF"}));
    // Column 0 shows the one-based row number, so the third row reads 3.
    QCOMPARE(f.list()->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    // Both edits keep their text; nothing is selected; the boxes stay as they were.
    QCOMPARE(f.control<QLineEdit>(IDC_SERIAL)->text(), QStringLiteral("0123456789ABCDEF"));
    QCOMPARE(f.control<QLineEdit>(IDC_CONFIRM)->text(), QStringLiteral("0123456789ABCDEF"));
    QVERIFY(!f.list()->selectionModel()->hasSelection());
    QVERIFY(!f.box(0)->isEnabled());
    const SerialRecord plain = PlainOf(*f.dialog, 0);
    // A new record has 0xFF in each feature slot, which the boxes show as unticked.
    for (std::size_t i = 0; i < kFeatureSlotCount; ++i) QCOMPARE(plain[i], std::uint8_t(0xFF));
}

void RequestListTest::serialLongerThanTheFieldIsRefused() {
    // Each of these letters takes two bytes: 16 letters are 32 bytes.
    const TwoByteCharacter twoBytes = TwoByteCharacterHere();
    const CtypeLocale locale(twoBytes.locale);
    DialogFixture f;
    // The add is refused with one message that names the 16-byte limit, and nothing is stored.
    f.add(QString(16, QChar(twoBytes.character)));
    QCOMPARE(f.dialog->requestTable().count(), 0);
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(f.prompts.shown[0].text.contains("16 bytes"));
    // Eight of them fit exactly and show one Latin-1 character per byte.
    f.add(QString(8, QChar(twoBytes.character)));
    QCOMPARE(f.dialog->requestTable().count(), 1);
    // Each letter's two bytes appear as two Latin-1 characters, so the shown serial is 16
    // characters long.
    QCOMPARE(f.serials().first(), QString::fromLatin1(QByteArray(twoBytes.bytes).repeated(8)));
}

void RequestListTest::inputMethodButtons() {
    DialogFixture f;
    // Reading by radio disables the serial field, the confirm field and Add, and enables Read.
    // Manual entry turns each of the four the other way.
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QCOMPARE(Enabled(f, {IDC_SERIAL, IDC_CONFIRM, IDC_ADD, IDC_READ}),
             (QList<bool>{false, false, false, true}));
    f.control<QAbstractButton>(IDC_MANUAL)->click();
    QCOMPARE(Enabled(f, {IDC_SERIAL, IDC_CONFIRM, IDC_ADD, IDC_READ}),
             (QList<bool>{true, true, true, false}));
    // Every redisplay below the limit enables both Add and Read.
    f.add("R1");
    QCOMPARE(Enabled(f, {IDC_ADD, IDC_READ}), (QList<bool>{true, true}));
}

void RequestListTest::deleteRemovesTheLastSelectedRow() {
    DialogFixture f;
    for (int i = 0; i < 9; ++i) f.add(QStringLiteral("S%1").arg(i));
    // Rows 2, 5 and 7 are selected. The first, row 2, becomes current, while Delete removes the
    // last, row 7, which held S7.
    f.clickRows({2, 5, 7});
    QCOMPARE(f.dialog->currentIndex(), 2);
    f.dialog->onDelete();
    QCOMPARE(f.serials(), (QStringList{"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S8"}));
    // Rows after the deleted one are renumbered, so row 7 now holds S8 and shows 8.
    QCOMPARE(f.list()->model()->index(7, 0).data().toString(), QStringLiteral("8"));
    // The old last slot keeps its bytes; it is no longer part of the request.
    QCOMPARE(f.dialog->requestTable().slots()[8], f.dialog->requestTable().slots()[7]);
    // The current row is selected again and its features shown.
    QCOMPARE(f.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.list()->selectionModel()->selectedRows().first().row(), 2);
    QVERIFY(f.box(0)->isEnabled());
}

void RequestListTest::deleteOfTheLastRowClearsItsSlotAndTheBoxes() {
    DialogFixture f;
    f.add("A");
    f.add("B");
    f.clickRows({1});
    f.dialog->onDelete();
    QCOMPARE(f.serials(), QStringList{"A"});
    // Deleting the last row zeroes its slot, unlike a deletion further up. The row before it
    // becomes current and selected.
    QCOMPARE(f.dialog->requestTable().slots()[1], SerialRecord{});
    QCOMPARE(f.dialog->currentIndex(), 0);
    QCOMPARE(f.list()->selectionModel()->selectedRows().first().row(), 0);
    f.clickRows({0});
    f.dialog->onDelete();
    QCOMPARE(f.dialog->requestTable().count(), 0);
    // With no row left there is no current row (-1), and every box is disabled.
    QCOMPARE(f.dialog->currentIndex(), -1);
    QVERIFY(!f.box(0)->isEnabled() && !f.box(1)->isEnabled() && !f.box(2)->isEnabled());
    f.dialog->onDelete();  // nothing left: nothing happens
    QCOMPARE(f.dialog->requestTable().count(), 0);
}

void RequestListTest::deleteBeforeAnyRowWasPickedShowsNothing() {
    DialogFixture f;
    f.add("A");
    f.add("B");
    // Selected through the model without a click, so no row was ever made current.
    f.list()->selectionModel()->select(f.list()->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.dialog->onDelete();
    // The selected row A is still deleted. The current index stays -1, no box is enabled and the
    // selection is cleared.
    QCOMPARE(f.serials(), QStringList{"B"});
    QCOMPARE(f.dialog->currentIndex(), -1);
    QVERIFY(!f.box(0)->isEnabled());
    QVERIFY(!f.list()->selectionModel()->hasSelection());
}

void RequestListTest::deleteAllAsksFirst() {
    DialogFixture f;
    f.dialog->onDeleteAll();  // empty: no question
    QCOMPARE(f.prompts.shown.size(), 0);
    f.add("A");
    f.add("B");
    f.clickRows({1});
    // Cancel to the first question keeps both rows and the box of current row 1; OK to the second
    // clears everything.
    f.prompts.okCancelAnswers = {false, true};
    f.dialog->onDeleteAll();
    QCOMPARE(f.serials(), (QStringList{"A", "B"}));
    QVERIFY(f.box(0)->isEnabled());
    f.dialog->onDeleteAll();
    QCOMPARE(f.serials(), QStringList());
    QCOMPARE(f.dialog->requestTable().slots()[0], SerialRecord{});
    // Deleting the only row one at a time leaves -1, but Delete All leaves the current index at 0.
    QCOMPARE(f.dialog->currentIndex(), 0);
    QVERIFY(!f.box(0)->isEnabled() && !f.box(0)->isChecked());
    QCOMPARE(f.prompts.shown.size(), 2);
    QCOMPARE(f.prompts.shown[0].text, QStringLiteral("Delete all serial numbers from the list?"));
    // This question's caption is Application, not the Tarnwick caption the add messages use.
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Application"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Question);
    QVERIFY(f.prompts.shown[0].question);
}

void RequestListTest::tableFullDisablesAddAndRead() {
    DialogFixture f;
    // Serials are zero-padded to five digits, SN00000 to SN00999, so all are distinct and every
    // add succeeds without a message.
    for (int i = 0; i < 1000; ++i) f.add(QStringLiteral("SN%1").arg(i, 5, 10, QChar(u'0')));
    QCOMPARE(f.dialog->requestTable().count(), 1000);
    QCOMPARE(f.prompts.shown.size(), 0);
    // At 1000 rows, Add, Read and both input-method buttons are disabled. One deletion enables all
    // four again.
    QCOMPARE(Enabled(f, {IDC_ADD, IDC_READ, IDC_MANUAL, IDC_READ_METHOD}),
             (QList<bool>{false, false, false, false}));
    f.add("one more");  // the handler itself stores nothing beyond the table
    QCOMPARE(f.dialog->requestTable().count(), 1000);
    f.clickRows({999});
    f.dialog->onDelete();
    QCOMPARE(Enabled(f, {IDC_ADD, IDC_READ, IDC_MANUAL, IDC_READ_METHOD}),
             (QList<bool>{true, true, true, true}));
}

void RequestListTest::featureBoxesEditTheCurrentRecord() {
    DialogFixture f;
    f.add("RADIO-1");
    f.add("RADIO-2");
    const SerialRecord added = f.dialog->requestTable().slots()[1];
    f.clickRows({1});
    // A new row shows every box enabled and clear, since its slots are all 0xFF.
    for (int n = 0; n < 3; ++n) QVERIFY(f.box(n)->isEnabled() && !f.box(n)->isChecked());

    f.box(1)->click();
    const SerialRecord ticked = f.dialog->requestTable().slots()[1];
    QCOMPARE(PlainOf(*f.dialog, 1)[0], std::uint8_t(0xFF));
    QCOMPARE(PlainOf(*f.dialog, 1)[1], std::uint8_t(0x41));
    QCOMPARE(PlainOf(*f.dialog, 1)[2], std::uint8_t(0xFF));
    // The tick changes some of the stored record's first 16 bytes and none of the bytes after
    // them.
    QVERIFY(!std::equal(added.begin(), added.begin() + 16, ticked.begin()));
    QVERIFY(std::equal(added.begin() + 16, added.end(), ticked.begin() + 16));
    QCOMPARE(f.serials(), (QStringList{"RADIO-1", "RADIO-2"}));
    // No row is highlighted now, and a further tick still edits the same record.
    QVERIFY(!f.list()->selectionModel()->hasSelection());
    f.box(2)->click();
    QCOMPARE(PlainOf(*f.dialog, 1)[2], std::uint8_t(0x42));
    f.box(2)->click();
    f.box(1)->click();
    // Ticking and then unticking both boxes restores the record byte for byte, and row 0 was never
    // touched.
    QCOMPARE(f.dialog->requestTable().slots()[1], added);
    QCOMPARE(f.dialog->requestTable().slots()[0], RecordOf("RADIO-1"));

    // Clicking the row again shows what was stored.
    f.box(1)->click();
    f.clickRows({0});
    // Row 0 shows its own unticked box; back on row 1, the tick stored earlier reappears.
    QVERIFY(!f.box(1)->isChecked());
    f.clickRows({1});
    QVERIFY(f.box(1)->isChecked() && f.box(1)->isEnabled());
}

void RequestListTest::clickShowsTheFirstSelectedRow() {
    DialogFixture f;
    for (const char* s : {"A", "B", "C", "D", "E"}) f.add(s);
    f.clickRows({3});
    f.box(0)->click();
    // Row 3's box 0 is ticked. With rows 1 and 3 selected, the first, row 1, is current, and its
    // clear box is shown.
    f.clickRows({1, 3});
    QCOMPARE(f.dialog->currentIndex(), 1);
    QVERIFY(!f.box(0)->isChecked());
    // A plain click on one of several selected rows leaves that row alone selected and current.
    f.clickRows({3});
    QCOMPARE(f.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.dialog->currentIndex(), 3);
    QVERIFY(f.box(0)->isChecked());
    // A click with nothing selected changes nothing.
    f.list()->selectionModel()->clearSelection();
    f.clickRows({});
    QCOMPARE(f.dialog->currentIndex(), 3);
}

void RequestListTest::changesAreUnsavedUntilWritten() {
    DialogFixture f;
    // A fresh dialog has nothing to lose; one add makes the request unsaved.
    QVERIFY(!f.dialog->hasUnsavedChanges());
    f.add("A");
    QVERIFY(f.dialog->hasUnsavedChanges());
}

QTEST_MAIN(RequestListTest)
#include "request_list_test.moc"
