// The main dialog as it starts: controls, texts, states, and the window's own keys.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/CAboutDlg.h"
#include "gui/support/DialogFixture.h"

using namespace tarnwick;
using namespace tarnwick::test;

class MainDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startingState_data();
    void startingState();
    void everyControlHasAnAccessibleName();
    void listIsAReportWithTwoColumns();
    void windowIconComesFromTheIconThemeElseFromTheProgram();
    void tabOrderFollowsTheControlTable();
    void enterAndEscapeNeverCloseTheWindow();
    void confirmationDoesNotComeBackWhenABoxTakesTheFocus();
    void aboutBoxFromTheSurfaceMenu();
    void withoutLanguageTextsAreEmpty();
};

// One row per control, named by its id: expected text, enabled and checked. Read starts disabled
// and Manual checked; the feature boxes are off with no text while their labels carry the names.
void MainDialogTest::startingState_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    const auto row = [](int id, const char* text, bool enabled, bool checked) {
        QTest::addRow("%d", id) << id << QString::fromUtf8(text) << enabled << checked;
    };
    row(IDC_OPEN, "Open", true, false);
    row(IDC_ADD, "Add", true, false);
    row(IDC_READ, "Read", false, false);
    row(IDC_DELETE, "Delete", true, false);
    row(IDC_DELETE_ALL, "Delete All", true, false);
    row(IDC_GENERATE, "Generate File", true, false);
    row(IDC_MANUAL, "Manual", true, true);
    row(IDC_READ_METHOD, "Read", true, false);
    row(IDC_FEATURE1, "", false, false);
    row(IDC_FEATURE2, "", false, false);
    row(IDC_FEATURE3, "", false, false);
    row(IDC_FEATURE1_LABEL, "Quorin Plus", true, false);
    row(IDC_FEATURE2_LABEL, "DMRA  ARC4", true, false);
    row(IDC_FEATURE3_LABEL, "Roaming", true, false);
    row(IDC_INPUT_GROUP, "Serial Number Input Method", true, false);
    row(IDC_SERIAL_LABEL, "Serial Number", true, false);
    row(IDC_CONFIRM_LABEL, "Confirm Serial Number", true, false);
    row(IDC_SERIAL, "", true, false);
    row(IDC_CONFIRM, "", true, false);
    row(IDC_PATH, "", true, false);
}

// What is compared depends on the widget kind: buttons by text and check state, labels by text and
// right alignment, edits by text and read-only state, with a 16-character limit on all edits but
// the path. Other kinds get only the enabled check.
void MainDialogTest::startingState() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    DialogFixture f;
    QWidget* w = f.control(ControlId(id));
    QCOMPARE(w->isEnabled(), enabled);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isChecked(), checked);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->alignment() & Qt::AlignRight);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->isReadOnly(), id == IDC_PATH);
        if (id != IDC_PATH) QCOMPARE(edit->maxLength(), 16);
    }
}

// A few names checked exactly, then every control table entry that has an id must have some
// accessible name; kNoId entries have nothing to look up.
void MainDialogTest::everyControlHasAnAccessibleName() {
    DialogFixture f;
    QCOMPARE(f.control(IDC_ADD)->accessibleName(), QStringLiteral("Add"));
    QCOMPARE(f.control(IDC_MANUAL)->accessibleName(), QStringLiteral("Manual"));
    QCOMPARE(f.control(IDC_SERIAL)->accessibleName(), QStringLiteral("Serial Number"));
    QCOMPARE(f.control(IDC_CONFIRM)->accessibleName(), QStringLiteral("Confirm Serial Number"));
    QCOMPARE(f.control(IDC_FEATURE2)->accessibleName(), QStringLiteral("DMRA  ARC4"));
    for (const ControlTemplate& entry : MainDialogControls()) {
        if (entry.id == kNoId) continue;
        QVERIFY2(!f.control(entry.id)->accessibleName().isEmpty(),
                 qPrintable(QString::number(entry.id)));
    }
}

// The list shows a grid, selects whole rows, allows several rows, and has columns 40 and 430 wide.
void MainDialogTest::listIsAReportWithTwoColumns() {
    DialogFixture f;
    QTableView* list = f.list();
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->columnWidth(0), 40);
    QCOMPARE(list->columnWidth(1), 430);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Serial Number"));
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Tarnwick - Feature Licence Request"));
    // Waits because the icon is set only after the first frame is painted.
    QTRY_VERIFY(!f.dialog->windowIcon().availableSizes().isEmpty());
}

void MainDialogTest::windowIconComesFromTheIconThemeElseFromTheProgram() {
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    // A hicolor theme searched only in an empty temporary folder, so at first no theme icon can be
    // found.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setThemeSearchPaths({themes.path()});
    {
        // Scoped so this dialog is gone before the theme gets its icon.
        DialogFixture f;
        // Looked for once the window's first frame is painted, not while the window is built.
        QVERIFY(f.dialog->windowIcon().isNull());
        // No theme has it: the embedded icon, which has no theme name.
        QTRY_VERIFY(!f.dialog->windowIcon().availableSizes().isEmpty());
        QVERIFY(f.dialog->windowIcon().name().isEmpty());
    }
    // A hicolor theme holding the desktop's icon, as the package installs it.
    const QDir hicolor(themes.filePath(QStringLiteral("hicolor")));
    // A minimal hicolor theme: an index declaring one fixed 32x32 directory, and a PNG named after
    // the program's icon name.
    QVERIFY(hicolor.mkpath(QStringLiteral("32x32/apps")));
    QFile index(hicolor.filePath(QStringLiteral("index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
        "[32x32/apps]\nSize=32\nType=Fixed\n");
    index.close();
    QImage png(32, 32, QImage::Format_ARGB32);
    png.fill(Qt::darkGreen);
    QVERIFY(png.save(hicolor.filePath(QStringLiteral("32x32/apps/org.tarnwick.Tarnwick.png"))));
    // Set again once the theme is on disk, so the second dialog's lookup starts from the new
    // contents.
    QIcon::setThemeSearchPaths({themes.path()});
    DialogFixture f;
    // A theme icon keeps its theme name, which the embedded one lacks.
    QTRY_COMPARE(f.dialog->windowIcon().name(), QStringLiteral("org.tarnwick.Tarnwick"));
}

void MainDialogTest::tabOrderFollowsTheControlTable() {
    DialogFixture f;
    // Every focusable control, in the table's order, is followed by the next focusable one.
    QList<QWidget*> focusable;
    // Controls that take Tab focus, in control table order.
    for (const ControlTemplate& entry : MainDialogControls())
        if (entry.id != kNoId && f.control(entry.id)->focusPolicy() & Qt::TabFocus)
            focusable.append(f.control(entry.id));
    // At least 14, so a table with few focusable controls cannot pass trivially.
    QVERIFY(focusable.size() >= 14);
    for (qsizetype i = 0; i + 1 < focusable.size(); ++i) {
        // Skips widgets in the chain without Tab focus; the next Tab stop must be the next
        // focusable table entry.
        QWidget* next = focusable[i]->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        QCOMPARE(next, focusable[i + 1]);
    }
}

void MainDialogTest::enterAndEscapeNeverCloseTheWindow() {
    DialogFixture f;
    auto* serial = f.control<QLineEdit>(IDC_SERIAL);
    serial->setFocus();
    // Return, Enter and Escape in the serial edit, then Escape on the dialog itself: it stays
    // visible and its result stays 0.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(serial, key);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), 0);
    }
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    QVERIFY(f.dialog->isVisible());
}

void MainDialogTest::confirmationDoesNotComeBackWhenABoxTakesTheFocus() {
    // Prompts that take the activation away from the dialog while their box shows, as a real
    // message box does, and give it back when it closes.
    struct BoxLikePrompts : ScriptedPrompts {
        QWidget* owner = nullptr;
        // Records the message as ScriptedPrompts does, then shows a plain widget, makes it active,
        // closes it and makes the dialog active again, so the focus leaves and comes back as with
        // a modal box.
        void message(const QString& text, const QString& caption, Icon icon) override {
            ScriptedPrompts::message(text, caption, icon);
            QWidget box;
            box.show();
            QApplication::setActiveWindow(&box);
            QVERIFY(QTest::qWaitForWindowActive(&box));
            box.close();
            QApplication::setActiveWindow(owner);
            QVERIFY(QTest::qWaitForWindowActive(owner));
        }
    } prompts;
    // Built without the fixture so these prompts are used, with no language file and no font.
    CTarnwickDlg dialog(DialogContext{prompts, {}, std::nullopt, QStringLiteral("Tarnwick")});
    prompts.owner = &dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    FindControl<QLineEdit>(dialog, IDC_SERIAL)->setText(QStringLiteral("A1"));
    auto* confirm = FindControl<QLineEdit>(dialog, IDC_CONFIRM);
    confirm->setText(QStringLiteral("A2"));
    confirm->setFocus();

    // A1 and A2 differ, so Add shows the mismatch message.
    dialog.onAdd();  // its box takes the focus from the confirm edit
    QCOMPARE(prompts.shown.size(), 1);
    // The box's return gives the focus back to the confirm edit without a second message.
    QVERIFY(confirm->hasFocus());
    QTest::keyClick(confirm, Qt::Key_Tab);
    // Leaving the confirm edit with Tab does check again, giving the second message.
    QCOMPARE(prompts.shown.size(), 2);
}

void MainDialogTest::aboutBoxFromTheSurfaceMenu() {
    DialogFixture f;
    // Right-clicking the dialog's surface shows its actions as a menu.
    QCOMPARE(f.dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* about = f.dialog->findChild<QAction*>(QStringLiteral("about"));
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral(u"关于 Tarnwick(&A)..."));
    bool shown = false;
    // Queued before trigger, this runs in the about box's own loop: it records whether the active
    // modal widget is a CAboutDlg and closes it, so trigger returns.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        shown = qobject_cast<CAboutDlg*>(box) != nullptr;
        if (box) box->close();
    });
    about->trigger();
    QVERIFY(shown);
}

void MainDialogTest::withoutLanguageTextsAreEmpty() {
    // A language file that does not exist: no fallback text, title and headers come out empty.
    DialogFixture f(QStringLiteral("/nonexistent/english.lang"));
    QCOMPARE(f.dialog->windowTitle(), QString());
    QCOMPARE(f.list()->model()->headerData(1, Qt::Horizontal).toString(), QString());
}

QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
