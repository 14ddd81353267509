// The window without a mouse: the feature boxes follow the row picked with the keys, Tab leaves
// the list, a control disabled under the focus never hands it to Delete, Delete All or Generate
// File, and Enter in a serial edit adds.
#include <QTest>

#include "gui/support/DialogFixture.h"

using namespace tarnwick;
using namespace tarnwick::test;

class KeyboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysPickTheRowTheBoxesShowAndEdit();
    void tabLeavesTheList();
    void aDisabledControlHandsItsFocusToTheList_data();
    void aDisabledControlHandsItsFocusToTheList();
    void enterInASerialEditAdds();
};

void KeyboardTest::keysPickTheRowTheBoxesShowAndEdit() {
    DialogFixture f;
    for (const char* serial : {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}) f.add(serial);
    f.clickRows({0});
    f.box(0)->click();
    QVERIFY(f.box(0)->isChecked());

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } steps[] = {
        {Qt::Key_Down, {}, 1}, {Qt::Key_End, {}, 3},      {Qt::Key_Up, {}, 2},
        {Qt::Key_Home, {}, 0}, {Qt::Key_PageDown, {}, 3}, {Qt::Key_B, {}, 1},
    };
    for (const auto& step : steps) {
        QTest::keyClick(f.list(), static_cast<Qt::Key>(step.key), step.modifiers);
        QCOMPARE(f.dialog->currentIndex(), step.row);
        // ALPHA's box shows only on ALPHA's row.
        QCOMPARE(f.box(0)->isChecked(), step.row == 0);
        QVERIFY(f.box(0)->isEnabled());
    }
    // The tick goes to the row the user sees (BRAVO), not to the one clicked first.
    f.box(2)->click();
    const auto slots = [&f](int row) {
        return FeatureSlotsOf(f.dialog->requestTable().slots()[row]);
    };
    QCOMPARE(slots(1), (FeatureSlots{0xFF, 0xFF, 0x42}));
    QCOMPARE(slots(0), (FeatureSlots{0x40, 0xFF, 0xFF}));
    // Shift+Down widens the selection; the boxes stay on its first row, as for a click.
    QTest::keyClick(f.list(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.dialog->currentIndex(), 1);
}

void KeyboardTest::tabLeavesTheList() {
    DialogFixture f;
    f.add("ALPHA");
    f.add("BRAVO");
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    f.list()->setFocus();
    QTest::keyClick(f.list(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.control(IDC_OPEN));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.list());
}

void KeyboardTest::aDisabledControlHandsItsFocusToTheList_data() {
    QTest::addColumn<int>("focused");
    QTest::newRow("Read pressed with no radio") << int(IDC_READ);
    QTest::newRow("Add filling the request") << int(IDC_ADD);
}

// Space or Enter on the control that took the focus would otherwise delete or write unasked.
void KeyboardTest::aDisabledControlHandsItsFocusToTheList() {
    QFETCH(int, focused);
    DialogFixture f;
    for (int i = 0; i < kRequestCapacity - 1; ++i) f.add(QStringLiteral("SN%1").arg(i));
    f.clickRows({0});
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    auto* button = f.control<QAbstractButton>(static_cast<ControlId>(focused));
    if (focused == IDC_READ) {
        f.control<QAbstractButton>(IDC_READ_METHOD)->click();
        f.link.openResult = RadioLink::kNoLink;
        f.link.holdOpen();
    } else {
        f.control<QLineEdit>(IDC_SERIAL)->setText("LAST");
        f.control<QLineEdit>(IDC_CONFIRM)->setText("LAST");
    }
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QVERIFY(!button->isEnabled());
    QWidget* now = QApplication::focusWidget();
    QCOMPARE(now, f.list());
    const int count = f.dialog->requestTable().count();
    QTest::keyClick(now, Qt::Key_Return);
    QTest::keyClick(now, Qt::Key_Space);
    QCOMPARE(f.dialog->requestTable().count(), count);
    f.link.releaseOpen();
    QVERIFY(QTest::qWaitFor([&] { return !f.dialog->isOpeningLink(); }));
}

void KeyboardTest::enterInASerialEditAdds() {
    DialogFixture f;
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    auto* serial = f.control<QLineEdit>(IDC_SERIAL);
    serial->setFocus();
    QTest::keyClicks(serial, "TW-1");
    QTest::keyClick(serial, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "TW-1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.serials(), QStringList{"TW-1"});
    QVERIFY(f.dialog->isVisible());

    // Enter in the first edit is Add too: the confirmation differs, and Add says so.
    serial->setFocus();
    serial->setText("TW-2");
    QTest::keyClick(serial, Qt::Key_Enter);
    QCOMPARE(f.prompts.takeTexts(),
             QStringList{"The serial number is different, please input again!"});
    QCOMPARE(f.serials(), QStringList{"TW-1"});

    // Enter and Escape elsewhere do nothing, and never close the window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(f.list(), key);
        QTest::keyClick(f.dialog.get(), key);
    }
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.serials(), QStringList{"TW-1"});

    // In Read mode the edits are off, and Enter adds nothing.
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(!f.control(IDC_ADD)->isEnabled());
    QCOMPARE(f.prompts.shown.size(), 0);
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
