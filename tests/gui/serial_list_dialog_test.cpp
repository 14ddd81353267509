// Serial lists in the dialog: Import and Export from the context menu and their shortcuts, a
// dropped list, a pasted one, and the round trip from Generate through a list back to Generate.
#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "app/CAboutDlg.h"
#include "gui/support/DialogFixture.h"
#include "request/FeatureSelection.h"
#include "requestfile/RequestFile.h"
#include "support/FileBytes.h"
#include "support/RecordBytes.h"
#include "support/SpecialFiles.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Both Import and Export must pass this filter to the file dialog; the shortcut test compares each
// recorded dialog against it.
const QString kListFilter = QStringLiteral("Serial list (*.csv *.txt)");

// Drags file onto the dialog and drops it there; false when the dialog does not take the drag.
bool Drop(DialogFixture& f, const QString& file) {
    // Both events point at this stack object, so it has to outlive both sendEvent calls. The drop
    // is sent only when the enter was accepted, because && stops at the first false.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(f.dialog.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    return enter.isAccepted() && QApplication::sendEvent(f.dialog.get(), &drop);
}

// Reads the slots from the dialog's request table, not from the view; row must be a valid index
// into records().
FeatureSlots SlotsOfRow(const DialogFixture& f, int row) {
    return FeatureSlotsOf(f.dialog->requestTable().records()[row]);
}

}  // namespace

class SerialListDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // init runs before each slot, but dir_ is made once for the whole object, so files written by
    // one test stay visible to the later ones.
    void init() { QVERIFY(dir_.isValid()); }
    void contextMenuOffersImportAndExportWithShortcuts();
    void importAddsTheListAndSummarises();
    void importStopsAtTheThousandthRecord();
    void droppedListIsImportedAndDroppedRequestOpened();
    void onlyAnOrdinaryFileIsImported();
    void pasteIntoTheListImportsTheClipboard();
    void exportThenImportGivesTheGeneratedFileBack();
    void exportSaysWhatTheListCannotCarry();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void SerialListDialogTest::contextMenuOffersImportAndExportWithShortcuts() {
    DialogFixture f;
    // Actions are compared in order, with the separator showing as empty text and shortcut. The
    // About text comes from AboutMenuText(), so the test follows it.
    QCOMPARE(f.dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList menu;
    for (const QAction* action : f.dialog->actions()) {
        menu.append(action->objectName() + QLatin1Char('|') + action->text() + QLatin1Char('|') +
                    action->shortcut().toString());
    }
    QCOMPARE(menu, (QStringList{QStringLiteral(u"importList|Import serial numbers…|Ctrl+I"),
                                QStringLiteral(u"exportList|Export list…|Ctrl+E"),
                                QStringLiteral("readAllRadios|Read all connected radios|Ctrl+R"),
                                QStringLiteral("watchRadios|Read radios as they are connected|"),
                                QStringLiteral("separator||"),
                                QStringLiteral("about|") + AboutMenuText() + QLatin1Char('|')}));

    // The window must be active for the shortcuts to fire. Pressing them on the list shows they
    // work from a child widget, and each press is recorded as one file dialog.
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QTest::keyClick(f.list(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(f.list(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.prompts.fileDialogs.size(), 2);
    QCOMPARE(f.prompts.fileDialogs[0].filter, kListFilter);
    QCOMPARE(f.prompts.fileDialogs[1].filter, kListFilter);
    QCOMPARE(f.prompts.fileDialogs[1].defaultSuffix, QStringLiteral("csv"));
}

void SerialListDialogTest::importAddsTheListAndSummarises() {
    WriteBytes(
        path("list.csv"),
        QByteArray("serial,quorin_plus,dmra_arc4,roaming\nA,yes\nTYPED\n,yes\nB,no,yes,0x82\n"));
    DialogFixture f;
    f.add("TYPED");
    f.prompts.saveAnswers = {path("typed.sac")};
    // Generating first leaves nothing unsaved, so the later check shows that the import itself
    // marks the dialog changed.
    f.dialog->GenerateRequest();
    QVERIFY(!f.dialog->hasUnsavedChanges());

    f.prompts.openAnswers = {path("list.csv")};
    f.dialog->chooseListToImport();
    // Imported serials go after the typed one, in file order, and the repeated TYPED is skipped.
    QCOMPARE(f.serials(), (QStringList{"TYPED", "A", "B"}));
    // "yes" in column n is expected to give 0x40+n and "no" 0xFF, while a hex value such as 0x82
    // is taken as it stands.
    QCOMPARE(SlotsOfRow(f, 1), (FeatureSlots{0x40, 0xFF, 0xFF}));
    QCOMPARE(SlotsOfRow(f, 2), (FeatureSlots{0xFF, 0x41, 0x82}));
    // Skipped lines make the summary a warning; the clean list below gets Information.
    QCOMPARE(f.prompts.shown.back().icon, Prompts::Icon::Exclamation);
    QCOMPARE(f.prompts.takeTexts(),
             QStringList{QStringLiteral("2 serial numbers were added.\n\n2 lines were not added:\n"
                                        "Line 3: already in the list\n"
                                        "Line 4: empty serial number")});
    QVERIFY(f.dialog->hasUnsavedChanges());

    // Everything added, nothing to look at: no warning.
    WriteBytes(path("clean.txt"), QByteArray("C\nD\n"));
    f.prompts.openAnswers = {path("clean.txt")};
    f.dialog->chooseListToImport();
    QCOMPARE(f.prompts.shown.back().icon, Prompts::Icon::Information);
    QCOMPARE(f.prompts.takeTexts(), QStringList{QStringLiteral("2 serial numbers were added.")});

    // A list that cannot be read is named as a file the dialog cannot read.
    f.prompts.openAnswers = {path("missing.csv")};
    f.dialog->chooseListToImport();
    QCOMPARE(f.prompts.takeTexts(), QStringList{path("missing.csv") + " was not found."});
    // The missing file adds nothing: TYPED, A, B, C and D remain.
    QCOMPARE(f.serials().size(), 5);
}

void SerialListDialogTest::importStopsAtTheThousandthRecord() {
    QByteArray list;
    for (int i = 0; i < kRequestCapacity + 25; ++i) list += "SN-" + QByteArray::number(i) + '\n';
    WriteBytes(path("long.txt"), list);
    DialogFixture f;
    f.prompts.openAnswers = {path("long.txt")};
    f.dialog->chooseListToImport();
    QCOMPARE(f.dialog->requestTable().count(), kRequestCapacity);
    QCOMPARE(f.serials().size(), kRequestCapacity);
    QCOMPARE(f.serials().back(), QStringLiteral("SN-999"));
    // Index 0 is the count, 1 is blank, 2 is the heading and 3 onward are refused lines. "... and
    // 5 more" at index 23 means 20 of the 25 are listed.
    const QStringList summary = f.prompts.takeTexts().value(0).split(QLatin1Char('\n'));
    QCOMPARE(summary.value(0), QStringLiteral("1000 serial numbers were added."));
    QCOMPARE(summary.value(2), QStringLiteral("25 lines were not added:"));
    QCOMPARE(summary.value(3), QStringLiteral("Line 1001: more than 1000 records"));
    QCOMPARE(summary.value(23), QStringLiteral("... and 5 more."));
    // Full, as after the thousandth Add.
    QVERIFY(!f.control(IDC_ADD)->isEnabled());
}

void SerialListDialogTest::droppedListIsImportedAndDroppedRequestOpened() {
    // The upper-case .CSV extension still counts as a list.
    WriteBytes(path("upper.CSV"), QByteArray("C1,yes\n"));
    WriteBytes(path("plain.txt"), QByteArray("T1\nT2\n"));
    Request saved;
    saved.add(BytesOf("R1"));
    WriteBytes(path("saved.sac"), BuildRequestFile(saved.table()));
    DialogFixture f;

    QVERIFY(Drop(f, path("upper.CSV")));
    QVERIFY(Drop(f, path("plain.txt")));
    QCOMPARE(f.serials(), (QStringList{"C1", "T1", "T2"}));
    QCOMPARE(f.prompts.takeTexts(), (QStringList{QStringLiteral("1 serial number was added."),
                                                 QStringLiteral("2 serial numbers were added.")}));
    // Any other name is a request, opened after the question about the unwritten list.
    QVERIFY(Drop(f, path("saved.sac")));
    // The two imports left the list unwritten, so the drop asks first; the earlier summaries were
    // taken, so this question is the only prompt shown. The opened request then replaces the list.
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(f.prompts.shown[0].question);
    QCOMPARE(f.serials(), QStringList{"R1"});
}

// A pipe or a device would hold the window until it delivered, which may be never: it is refused
// unread, chosen or dropped, as a folder is. The pipe's writer delivers a serial a moment later,
// so that a window that waited for it would go on and add it.
void SerialListDialogTest::onlyAnOrdinaryFileIsImported() {
    // A folder named like a list, so the extension alone cannot admit it.
    QVERIFY(QDir(dir_.path()).mkdir("folder.csv"));
    const QString nullDevice = QString::fromStdString(test::NullDevice());
    const QString notAFile = QStringLiteral(
        " is not an ordinary file but a device, a pipe or a socket. Choose an ordinary file.");
    // chosen and said line up one to one: each path chosen must give the matching message, in this
    // order.
    QStringList chosen = {path("folder.csv"), nullDevice};
    QStringList said = {path("folder.csv") + " is a folder. Choose a file.", nullDevice + notAFile};
    QFile writer(path("pipe.csv"));
    std::thread lateWriter;
    if (test::HasFifos()) {
        QVERIFY(test::MakeFifo(QFile::encodeName(path("pipe.csv")).toStdString()));
        // Open for reading too, so that opening it does not wait for a reader.
        QVERIFY(writer.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        // If the dialog blocked reading the pipe, it would receive LATE after a second and add it,
        // which the empty-list check at the end would catch.
        lateWriter = std::thread([&writer] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            writer.write("LATE\n");
            writer.close();
        });
        // A link named .csv that points at the null device, so the check must look through the
        // link to the device.
        QVERIFY(QFile::link(nullDevice, path("device.csv")));
        chosen << path("pipe.csv") << path("device.csv");
        said << path("pipe.csv") + notAFile << path("device.csv") + notAFile;
    }
    DialogFixture f;

    f.prompts.openAnswers = chosen;
    for (qsizetype n = 0; n < chosen.size(); ++n) f.dialog->chooseListToImport();
    if (test::HasFifos()) {
        // The drag is still accepted; only the import refuses the pipe, with the same message.
        QVERIFY(Drop(f, path("pipe.csv")));
        said << path("pipe.csv") + notAFile;
    }
    // Joined before the checks so that the thread, which holds writer by reference, cannot outlive
    // it.
    if (lateWriter.joinable()) lateWriter.join();
    QCOMPARE(f.prompts.takeTexts(), said);
    QCOMPARE(f.serials(), QStringList{});
}

void SerialListDialogTest::pasteIntoTheListImportsTheClipboard() {
    DialogFixture f;
    QGuiApplication::clipboard()->setText(QStringLiteral("P1\r\nP2,yes\r\nP1\r\n"));
    QTest::keyClick(f.list(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.serials(), (QStringList{"P1", "P2"}));
    QCOMPARE(SlotsOfRow(f, 1), (FeatureSlots{0x40, 0xFF, 0xFF}));
    QCOMPARE(f.prompts.takeTexts(),
             QStringList{QStringLiteral("2 serial numbers were added.\n\n1 line was not added:\n"
                                        "Line 3: already in the list")});
    // In the serial edit Ctrl+V pastes into the edit, and adds nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("E1"));
    // The same shortcut on the serial edit goes to the edit.
    QTest::keyClick(f.control(IDC_SERIAL), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.control<QLineEdit>(IDC_SERIAL)->text(), QStringLiteral("E1"));
    QCOMPARE(f.serials().size(), 2);
    // Empty because takeTexts above removed the import summary.
    QVERIFY(f.prompts.shown.isEmpty());
}

// What the user types and ticks, generated, exported, imported into a new window and generated
// again: the same header and records.
void SerialListDialogTest::exportThenImportGivesTheGeneratedFileBack() {
    DialogFixture typed;
    // A non-ASCII serial, one with a comma that the CSV has to carry, and a 16-character one.
    for (const char* serial : {"751TQA1234", "Äpfel", "SN,2", "0123456789ABCDEF"})
        typed.add(QString::fromUtf8(serial));
    typed.clickRows({0});
    QTest::mouseClick(typed.box(0), Qt::LeftButton);
    QTest::mouseClick(typed.box(2), Qt::LeftButton);
    typed.clickRows({2});
    QTest::mouseClick(typed.box(1), Qt::LeftButton);
    // Row 0 has boxes 0 and 2 ticked, giving 0x40 and 0x42 with the middle slot off.
    QCOMPARE(SlotsOfRow(typed, 0), (FeatureSlots{0x40, 0xFF, 0x42}));
    // The answers are used in order: the request first, then the list.
    typed.prompts.saveAnswers = {path("typed.sac"), path("list.csv")};
    typed.dialog->GenerateRequest();
    typed.dialog->exportList();
    QVERIFY(typed.prompts.shown.isEmpty());

    DialogFixture imported;
    imported.prompts.openAnswers = {path("list.csv")};
    imported.dialog->chooseListToImport();
    QCOMPARE(imported.serials(), typed.serials());
    imported.prompts.saveAnswers = {path("imported.sac")};
    imported.dialog->GenerateRequest();

    const std::vector<std::uint8_t> before = ReadBytes(path("typed.sac"));
    const std::vector<std::uint8_t> after = ReadBytes(path("imported.sac"));
    QCOMPARE(before.size(), kRequestFileSize);
    QCOMPARE(after.size(), kRequestFileSize);
    // The header plus one record for each of the four serials; the bytes after them are not
    // compared.
    const std::size_t used = kRequestHeaderSize + 4 * kRecordSize;
    QVERIFY(std::equal(before.begin(), before.begin() + used, after.begin()));
}

void SerialListDialogTest::exportSaysWhatTheListCannotCarry() {
    RequestTable table;
    SerialRecord plain = DescrambleRecord(RecordOf("SLOT5"));
    // Setting one byte of the plain record makes a record whose slots lie beyond the three
    // columns, while all three columns export as "no".
    plain[5] = 0x45;
    table.append(ScrambleRecord(plain));
    WriteBytes(path("slots.sac"), BuildRequestFile(table));
    DialogFixture f;
    f.prompts.openAnswers = {path("slots.sac")};
    f.dialog->OpenRequest();
    f.prompts.saveAnswers = {path("slots.csv"), dir_.path()};
    f.dialog->exportList();
    // Export writes the header and CRLF line endings.
    QCOMPARE(ReadBytes(path("slots.csv")),
             BytesOf("serial,quorin_plus,dmra_arc4,roaming\r\nSLOT5,no,no,no\r\n"));
    QCOMPARE(f.prompts.takeTexts(),
             QStringList{QStringLiteral("1 record(s) have feature slots 3-15 set, which a serial "
                                        "list does not carry; they are exported without them.")});
    // A folder is not replaced by a list.
    f.dialog->exportList();
    QCOMPARE(f.prompts.takeTexts(), QStringList{dir_.path() + " is a folder. Choose a file."});
}

QTEST_MAIN(SerialListDialogTest)
#include "serial_list_dialog_test.moc"
