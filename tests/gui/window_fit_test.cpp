// The main dialog on the screen it is shown on (ctest runs this on several screens, given to the
// offscreen platform by tests/data/screens): the window fits the screen, and every control can be
// reached by scrolling and by Tab, which scrolls the focused control into view.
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

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowFitsTheScreen();
    void everyControlCanBeScrolledTo();
    void tabScrollsTheFocusedControlIntoView();
};

void WindowFitTest::theWindowFitsTheScreen() {
    DialogFixture f;
    const QRect available = f.dialog->screen()->availableGeometry();
    QVERIFY(f.dialog->frameGeometry().width() <= available.width());
    QVERIFY(f.dialog->frameGeometry().height() <= available.height());
    QVERIFY(available.contains(f.dialog->frameGeometry()));

    auto* area = f.dialog->findChild<QScrollArea*>();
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
    auto* area = f.dialog->findChild<QScrollArea*>();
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
    auto* area = f.dialog->findChild<QScrollArea*>();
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

}  // namespace tarnwick::test

QTEST_MAIN(tarnwick::test::WindowFitTest)
#include "window_fit_test.moc"
