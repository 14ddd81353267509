// The main dialog on the screen it is shown on (ctest runs this on several screens, given to the
// offscreen platform by tests/data/screens): the window fits the screen, and every control can be
// reached by scrolling and by Tab, which scrolls the focused control into view, while a click
// never scrolls, a click on empty space moves no focus, and Tab visits only the controls.
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "gui/support/DialogFixture.h"

namespace tarnwick::test {
namespace {

// True when widget is in view whole, or, where it is wider or taller than the view (the path field
// at 200 %), takes up nine tenths of the view that way at least.
bool ShownWhole(const QScrollArea& area, const QWidget& widget) {
    const QRect view = area.viewport()->rect();
    const QRect shown =
        QRect(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size()).intersected(view);
    const auto enough = [](int part, int size, int room) {
        return size <= room ? part == size : part * 10 >= room * 9;
    };
    return enough(shown.width(), widget.width(), view.width()) &&
           enough(shown.height(), widget.height(), view.height());
}

QList<QWidget*> Controls(const CTarnwickDlg& dialog) {
    QList<QWidget*> controls;
    for (const ControlTemplate& entry : MainDialogControls())
        if (entry.id != kNoId) controls.append(FindControl(dialog, entry.id));
    return controls;
}

// Presses and releases button at the window's point where widget's point is at the press, as the
// platform delivers a user's click: each event goes to whatever is under that point of the
// window when it comes, so anything that scrolls in between moves the release.
void ClickWindowAt(const QWidget& widget, QPoint point, Qt::MouseButton button) {
    QWindow* window = widget.window()->windowHandle();
    const QPoint at = widget.mapTo(widget.window(), point);
    QTest::mousePress(window, button, {}, at);
    QTest::mouseRelease(window, button, {}, at);
}

void ShowActive(CTarnwickDlg& dialog) {
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowFitsTheScreen();
    void everyControlCanBeScrolledTo();
    void tabScrollsTheFocusedControlIntoView();
    void oneClickOnARowShowsItsFeatures();
    void aClickOnEmptySpaceMovesNoFocus_data();
    void aClickOnEmptySpaceMovesNoFocus();
    void tabVisitsOnlyTheControls();
};

void WindowFitTest::theWindowFitsTheScreen() {
    DialogFixture f;
    const QRect available = f.dialog->screen()->availableGeometry();
    QVERIFY(f.dialog->frameGeometry().width() <= available.width());
    QVERIFY(f.dialog->frameGeometry().height() <= available.height());
    QVERIFY(available.contains(f.dialog->frameGeometry()));

    auto* area = f.dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QVERIFY(area);
    const QSize dialog = area->widget()->size();
    if (dialog.width() <= available.width() - 8 && dialog.height() <= available.height() - 40) {
        // Room for all of it: the window is the dialog, with nothing to scroll.
        QCOMPARE(area->viewport()->size(), dialog);
    } else {
        QVERIFY(area->viewport()->width() < dialog.width() ||
                area->viewport()->height() < dialog.height());
    }
}

void WindowFitTest::everyControlCanBeScrolledTo() {
    DialogFixture f;
    auto* area = f.dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    for (QWidget* control : Controls(*f.dialog)) {
        const QPoint centre = control->mapTo(area->widget(), control->rect().center());
        area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1,
                            control->height() / 2 + 1);
        QVERIFY2(ShownWhole(*area, *control), qPrintable(control->objectName()));
    }
}

void WindowFitTest::tabScrollsTheFocusedControlIntoView() {
    DialogFixture f;
    f.add(QStringLiteral("TW-1"));
    f.clickRows({0});  // the feature boxes at the top take the focus too
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    auto* area = f.dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    // Up to the path field at the bottom, which the first start of the chain leaves out of view
    // on a small screen.
    QWidget* path = FindControl(*f.dialog, IDC_PATH);
    FindControl(*f.dialog, IDC_GENERATE)->setFocus();
    QStringList reached;
    for (int press = 0; press < 20 && QApplication::focusWidget() != path; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        reached.append(focused->objectName());
        QVERIFY2(ShownWhole(*area, *focused), qPrintable(reached.join(u' ')));
    }
    QCOMPARE(QApplication::focusWidget(), path);
    // And back up to the top by Shift+Tab.
    QWidget* top = FindControl(*f.dialog, IDC_FEATURE1);
    for (int press = 0; press < 20 && QApplication::focusWidget() != top; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(ShownWhole(*area, *QApplication::focusWidget()));
    }
    QCOMPARE(QApplication::focusWidget(), top);
}

// The press gives the list the focus; were the window scrolled to show the list whole then, the
// release would land on another row, and the boxes would stay off until a second click.
void WindowFitTest::oneClickOnARowShowsItsFeatures() {
    DialogFixture f;
    for (const char* serial : {"TW-1", "TW-2", "TW-3"}) f.add(serial);
    f.control(IDC_SERIAL)->setFocus();
    ShowActive(*f.dialog);
    // The window as it opens, scrolled just so far that the third row shows (where the screen is
    // small, the list's bottom is then out of view).
    auto* area = f.dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QWidget* viewport = f.list()->viewport();
    const QPoint row = f.list()->visualRect(f.list()->model()->index(2, 1)).center();
    const QPoint onSurface = viewport->mapTo(area->widget(), row);
    area->ensureVisible(0, 0);
    area->ensureVisible(onSurface.x(), onSurface.y(), 4, 12);
    ClickWindowAt(*viewport, row, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f.list());
    QCOMPARE(f.dialog->currentIndex(), 2);
    for (int n = 0; n < 3; ++n) QVERIFY(f.box(n)->isEnabled());
}

void WindowFitTest::aClickOnEmptySpaceMovesNoFocus_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right, which opens the menu") << Qt::RightButton;
}

void WindowFitTest::aClickOnEmptySpaceMovesNoFocus() {
    QFETCH(Qt::MouseButton, button);
    DialogFixture f;
    ShowActive(*f.dialog);
    f.control<QLineEdit>(IDC_SERIAL)->setText(QStringLiteral("abc"));
    auto* confirm = f.control<QLineEdit>(IDC_CONFIRM);
    confirm->setText(QStringLiteral("ABC"));
    confirm->setFocus();
    // Beside the feature boxes, in view at the window's top.
    QWidget* box = f.box(1);
    auto* area = f.dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    area->ensureVisible(0, 0);
    const QPoint empty = box->rect().center() + QPoint(box->width() * 4, 0);
    QCOMPARE(area->widget()->childAt(box->mapTo(area->widget(), empty)), nullptr);
    bool menuShown = false;
    if (button == Qt::RightButton) {
        // The menu runs a loop of its own until it is closed.
        QTimer::singleShot(0, [&menuShown] {
            QWidget* menu = QApplication::activePopupWidget();
            menuShown = qobject_cast<QMenu*>(menu) != nullptr;
            if (menu) menu->close();
        });
    }
    ClickWindowAt(*box, empty, button);
    QCOMPARE(menuShown, button == Qt::RightButton);
    // The window keeps its focus under the menu, and has it back when it is active again.
    QCOMPARE(f.dialog->focusWidget(), confirm);
    ShowActive(*f.dialog);
    QCOMPARE(QApplication::focusWidget(), confirm);
    QCOMPARE(f.prompts.takeTexts(), QStringList());
}

void WindowFitTest::tabVisitsOnlyTheControls() {
    DialogFixture f;
    f.add(QStringLiteral("TW-1"));
    f.clickRows({0});  // the feature boxes take the focus too
    ShowActive(*f.dialog);
    // Each control that can take the focus now; the input methods are one stop, the one chosen.
    QList<QWidget*> expected;
    for (QWidget* control : Controls(*f.dialog)) {
        const auto* method = qobject_cast<QRadioButton*>(control);
        if (control->isEnabled() && control->focusPolicy() & Qt::TabFocus &&
            (!method || method->isChecked()))
            expected.append(control);
    }
    // Once round from Serial Number and back, by Tab, then by Shift+Tab.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QWidget* start = f.control(IDC_SERIAL);
        start->setFocus();
        qsizetype at = expected.indexOf(start);
        for (qsizetype step = 0; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), key);
            at = (at + (key == Qt::Key_Tab ? 1 : expected.size() - 1)) % expected.size();
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused == expected[at],
                     qPrintable(QStringLiteral("%1: %2 instead of %3")
                                    .arg(step)
                                    .arg(focused ? focused->metaObject()->className() : "nothing")
                                    .arg(expected[at]->objectName())));
        }
    }
}

}  // namespace tarnwick::test

QTEST_MAIN(tarnwick::test::WindowFitTest)
#include "window_fit_test.moc"
