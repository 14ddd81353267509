// Generate File and Open through the dialog, and closing with unsaved changes.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "gui/support/DialogFixture.h"
#include "radio/protocol/CommandTable.h"
#include "requestfile/RequestFile.h"
#include "support/FileBytes.h"
#include "support/IdentityFrames.h"
#include "support/RecordBytes.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A request file whose records carry the given plain feature slots 0-2.
QByteArray FileWithFeatures(const QList<std::array<std::uint8_t, 3>>& features) {
    // Each record starts from the scrambled record RecordOf gives for the serials F0, F1 and so
    // on, in order. It is descrambled so its first three plain bytes can be overwritten, then
    // scrambled again before it goes into the table. An empty list gives a table with no records,
    // which openOfAnEmptyRequest uses.
    RequestTable table;
    int i = 0;
    for (const auto& slots : features) {
        const std::string serial = "F" + std::to_string(i++);
        SerialRecord plain = DescrambleRecord(RecordOf(serial));
        std::copy(slots.begin(), slots.end(), plain.begin());
        table.append(ScrambleRecord(plain));
    }
    const RequestImage bytes = BuildRequestFile(table);
    // BuildRequestFile's bytes are copied into a QByteArray so WriteBytes can put them on disk
    // unchanged.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The boxes' (enabled, checked) states for every row, clicking each in turn.
QList<QList<bool>> BoxesOfEveryRow(DialogFixture& f) {
    // Six values per row: enabled, then checked, for boxes 0, 1 and 2. Clicking each row leaves
    // the last one selected and current, so calling this changes the fixture's selection.
    QList<QList<bool>> out;
    for (int row = 0; row < f.dialog->requestTable().count(); ++row) {
        f.clickRows({row});
        QList<bool> states;
        for (int n = 0; n < 3; ++n) states << f.box(n)->isEnabled() << f.box(n)->isChecked();
        out.append(states);
    }
    return out;
}

}  // namespace

// QtTest runs every slot on one instance, so dir_ is one temporary folder for the whole run, and
// files written by an earlier test are still there in later ones. init runs before each test and
// only checks that the folder was made.
class RequestFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(dir_.isValid()); }
    void generateAtStartWritesAnEmptyRequest();
    void generateThenOpenGivesTheRequestBack();
    void openAsksBeforeReplacingUnwrittenChanges_data();
    void openAsksBeforeReplacingUnwrittenChanges();
    void aRadioReadUnderTheQuestionIsNotDiscardedUnseen();
    void droppedFileIsOpenedLikeAChosenOne();
    void openShowsRowZeroAndItsFeatures();
    void openOfAnEmptyRequest();
    void rejectedFileChangesNothing();
    void unreadableFileShowsTheFileError();
    void cancelledDialogsDoNothing();
    void namesThatLostBytesAreRefused();
    void closingAsksOnlyWithUnsavedChanges();

private:
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QTemporaryDir dir_;
};

void RequestFileTest::generateAtStartWritesAnEmptyRequest() {
    DialogFixture f;
    // saveAnswers is the name the save dialog hands back. With no row added, the written request
    // is all zero bytes after its six-byte lead.
    f.prompts.saveAnswers = {path("start.sac")};
    f.dialog->GenerateRequest();
    Bytes expected(32016);
    // Copies the first six characters of the literal and leaves out its terminating null.
    std::copy_n("S\0A\0C\0", 6, expected.begin());
    QCOMPARE(ReadBytes(path("start.sac")), expected);
    QCOMPARE(f.prompts.shown.size(), 0);
    // The fixture records the save dialog's filter, default suffix and proposed name, and they are
    // checked here.
    const Prompts::FileDialog& dialog = f.prompts.fileDialogs.at(0);
    QCOMPARE(dialog.filter, QStringLiteral("Licence file(*.sac)"));
    QCOMPARE(dialog.defaultSuffix, QStringLiteral("sac"));
    QCOMPARE(dialog.initialName, QStringLiteral("Licence"));
}

void RequestFileTest::generateThenOpenGivesTheRequestBack() {
    DialogFixture first;
    for (const char* s : {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}) first.add(s);
    // Ticks box 0 on row 1, and boxes 2 and 1 on row 3, so the round trip carries features as well
    // as serials.
    first.clickRows({1});
    first.box(0)->click();
    first.clickRows({3});
    first.box(2)->click();
    first.box(1)->click();
    first.prompts.saveAnswers = {path("round.sac")};
    first.dialog->GenerateRequest();
    // Writing the request clears the unsaved state. Generate leaves the path field empty, whereas
    // Open below fills it.
    QVERIFY(!first.dialog->hasUnsavedChanges());
    QCOMPARE(first.control<QLineEdit>(IDC_PATH)->text(), QString());

    DialogFixture second;
    second.add("OTHER");
    second.prompts.openAnswers = {path("round.sac")};
    second.dialog->OpenRequest();
    QCOMPARE(second.serials(), (QStringList{"ALPHA", "BRAVO", "CHARLIE", "DELTA"}));
    QCOMPARE(second.control<QLineEdit>(IDC_PATH)->text(), path("round.sac"));
    // All kRequestCapacity slots are compared, unused ones included, so the file gives back the
    // same bytes in every slot.
    for (int i = 0; i < kRequestCapacity; ++i)
        QCOMPARE(second.dialog->requestTable().slots()[i], first.dialog->requestTable().slots()[i]);
    // Features are compared as the boxes show them, as well as byte by byte.
    QCOMPARE(BoxesOfEveryRow(second), BoxesOfEveryRow(first));
    // OTHER was not written anywhere: the accepted file replaced it only after the question.
    QCOMPARE(second.prompts.shown.size(), 1);
    // No OK/Cancel answer is queued for this question, and the file still replaced OTHER.
    QVERIFY(second.prompts.shown[0].question);
}

void RequestFileTest::openAsksBeforeReplacingUnwrittenChanges_data() {
    QTest::addColumn<bool>("unwritten");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nothing unwritten") << false << QList<bool>{} << false << true;
    QTest::newRow("unwritten, OK") << true << QList<bool>{true} << true << true;
    QTest::newRow("unwritten, Cancel") << true << QList<bool>{false} << true << false;
}

void RequestFileTest::openAsksBeforeReplacingUnwrittenChanges() {
    QFETCH(bool, unwritten);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    // other.sac holds one record, F0, whose three feature slots are all 0xFF.
    WriteBytes(path("other.sac"), FileWithFeatures({{0xFF, 0xFF, 0xFF}}));
    DialogFixture f;
    for (const char* s : {"TYPED-1", "TYPED-2", "TYPED-3"}) f.add(s);
    // Writing the typed rows first leaves nothing unwritten, so Open asks no question.
    if (!unwritten) {
        f.prompts.saveAnswers = {path("typed.sac")};
        f.dialog->GenerateRequest();
    }
    // When nothing is unwritten, answers is empty and no question is expected. A single false
    // answer keeps the three typed rows, leaves the path field empty and keeps the changes
    // unsaved.
    f.prompts.okCancelAnswers = answers;
    f.prompts.openAnswers = {path("other.sac")};
    f.dialog->OpenRequest();
    QCOMPARE(f.prompts.shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.prompts.shown[0].text,
                 QStringLiteral("The request has changes that are not written to a request file "
                                "yet. Discard them?"));
        QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Question);
    }
    const QStringList typed{"TYPED-1", "TYPED-2", "TYPED-3"};
    QCOMPARE(f.serials(), replaced ? QStringList{"F0"} : typed);
    QCOMPARE(f.control<QLineEdit>(IDC_PATH)->text(), replaced ? path("other.sac") : QString());
    QCOMPARE(f.dialog->hasUnsavedChanges(), !replaced);
}

// The read goes on under the question; a radio that answers then adds a record the user has not
// seen, so OK is not the last word: the question comes again.
void RequestFileTest::aRadioReadUnderTheQuestionIsNotDiscardedUnseen() {
    WriteBytes(path("other.sac"), FileWithFeatures({{0xFF, 0xFF, 0xFF}}));
    DialogFixture f;
    f.add("TYPED");
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    QVERIFY(f.read());
    f.link.reply = IdentityReplyFrame(IdentityReplyCode(kFirstReadStep), BytesOf("TOLVEK"),
                                      BytesOf("RADIO-9"));
    // onShow runs as each question appears. Only the first one delivers a read tick, so the
    // radio's reply arrives while the user is being asked.
    int questions = 0;
    f.prompts.onShow = [&] {
        if (++questions == 1) f.dialog->onReadTick();
    };
    // OK to the first question is not enough, because RADIO-9 came in under it. The second
    // question gets Cancel, so both rows stay and no path is shown.
    f.prompts.okCancelAnswers = {true, false};
    // loadRequestFile takes the path directly, with no file dialog.
    f.dialog->loadRequestFile(path("other.sac"));
    QCOMPARE(questions, 2);
    QCOMPARE(f.serials(), (QStringList{"TYPED", "RADIO-9"}));
    QVERIFY(f.control<QLineEdit>(IDC_PATH)->text().isEmpty());

    // Asked once more with nothing new under it, OK replaces the request.
    f.prompts.okCancelAnswers = {true};
    f.dialog->loadRequestFile(path("other.sac"));
    // The third question has no tick under it and is answered OK, so F0 replaces both rows.
    QCOMPARE(questions, 3);
    QCOMPARE(f.serials(), QStringList{"F0"});
}

void RequestFileTest::droppedFileIsOpenedLikeAChosenOne() {
    WriteBytes(path("dropped.sac"), FileWithFeatures({{0xFF, 0xFF, 0xFF}}));
    WriteBytes(path("foreign.sac"), QByteArray("not a request"));
    DialogFixture f;
    f.add("TYPED");
    // Sends a drag-enter, and sends the drop only if the dialog accepted the enter. A false result
    // means the dialog refused the file at the enter stage.
    const auto drop = [&](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(f.dialog.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(f.dialog.get(), &dropped);
        return true;
    };
    // A foreign file is refused as Open refuses it, and asks nothing.
    QVERIFY(drop(path("foreign.sac")));
    // takeTexts empties the shown list, so the count of two below covers the two questions alone.
    QCOMPARE(f.prompts.takeTexts(),
             QStringList{QStringLiteral("This file is not a valid licence request file.")});
    QCOMPARE(f.serials(), QStringList{"TYPED"});
    // A request replaces the unwritten one only after the question.
    f.prompts.okCancelAnswers = {false, true};
    // The first question is answered Cancel, so TYPED stays; the second drop gets OK.
    QVERIFY(drop(path("dropped.sac")));
    QCOMPARE(f.serials(), QStringList{"TYPED"});
    QVERIFY(drop(path("dropped.sac")));
    QCOMPARE(f.serials(), QStringList{"F0"});
    QCOMPARE(f.prompts.shown.size(), 2);
    QCOMPARE(f.control<QLineEdit>(IDC_PATH)->text(), path("dropped.sac"));
}

void RequestFileTest::openShowsRowZeroAndItsFeatures() {
    // Row 0 has plain slots 0x40, 0x81 and 0xC2; row 1 has 0xFF, 0xFF and 0x00.
    WriteBytes(path("features.sac"), FileWithFeatures({{0x40, 0x81, 0xC2}, {0xFF, 0xFF, 0x00}}));
    DialogFixture f;
    f.prompts.openAnswers = {path("features.sac")};
    f.dialog->OpenRequest();
    // Opening makes row 0 current and selected. Box 0 shows checked and enabled; boxes 1 and 2
    // show checked but disabled.
    QCOMPARE(f.dialog->currentIndex(), 0);
    QCOMPARE(f.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(f.list()->selectionModel()->currentIndex().row(), 0);
    QVERIFY(f.box(0)->isEnabled() && f.box(0)->isChecked());
    QVERIFY(!f.box(1)->isEnabled() && f.box(1)->isChecked());
    QVERIFY(!f.box(2)->isEnabled() && f.box(2)->isChecked());
    // Slot 2 of row 1 holds a value the boxes do not know: box 2009 keeps its state.
    f.clickRows({1});
    QVERIFY(f.box(1)->isEnabled() && !f.box(1)->isChecked());
    QVERIFY(!f.box(2)->isEnabled() && f.box(2)->isChecked());
    // A tick on row 0 writes the shown-as-set slot back as asked for.
    f.clickRows({0});
    // Unticking box 0 writes 0xFF into slot 0. It also rewrites slots 1 and 2, which were shown as
    // set, as 0x41 and 0x42, the same values a tick gives those boxes in
    // featureBoxesEditTheCurrentRecord.
    f.box(0)->click();
    const SerialRecord plain = DescrambleRecord(f.dialog->requestTable().slots()[0]);
    QCOMPARE(plain[0], std::uint8_t(0xFF));
    QCOMPARE(plain[1], std::uint8_t(0x41));
    QCOMPARE(plain[2], std::uint8_t(0x42));
    f.clickRows({0});
    // With box 0 clear, box 1 is enabled again and still checked.
    QVERIFY(f.box(1)->isEnabled() && f.box(1)->isChecked());
}

void RequestFileTest::openOfAnEmptyRequest() {
    // An empty request. Opening it over the unwritten row A empties the list, disables and clears
    // the boxes, and shows the file's path.
    WriteBytes(path("empty.sac"), FileWithFeatures({}));
    DialogFixture f;
    f.add("A");
    f.clickRows({0});
    f.prompts.openAnswers = {path("empty.sac")};
    f.dialog->OpenRequest();
    QCOMPARE(f.serials(), QStringList());
    QVERIFY(!f.box(0)->isEnabled() && !f.box(0)->isChecked());
    QCOMPARE(f.control<QLineEdit>(IDC_PATH)->text(), path("empty.sac"));
}

// Which files are refused is the request file's own unit test; here one refused file shows what
// the dialog does with any of them.
void RequestFileTest::rejectedFileChangesNothing() {
    // A valid one-record file whose bytes 8 and 9 are then overwritten with 1001, low byte first.
    // 1001 is 0x03E9, so byte 8 becomes 0xE9 and byte 9 becomes 0x03.
    QByteArray count1001 = FileWithFeatures({{0xFF, 0xFF, 0xFF}});
    count1001[8] = char(1001 & 0xFF);
    count1001[9] = char(1001 >> 8);
    WriteBytes(path("bad.sac"), count1001);
    DialogFixture f;
    f.add("KEEP-1");
    f.add("KEEP-2");
    f.clickRows({1});
    f.box(0)->click();
    // A copy of the whole table, so every slot can be checked unchanged after the refusal.
    const RequestTable before = f.dialog->requestTable();
    f.prompts.openAnswers = {path("bad.sac")};
    f.dialog->OpenRequest();
    // Only one prompt appears, and it is the refusal: the unwritten KEEP rows bring no question
    // when the file is refused.
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("This file is not a valid licence request file."));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("ZOR Halvard"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    QCOMPARE(f.serials(), (QStringList{"KEEP-1", "KEEP-2"}));
    QCOMPARE(f.dialog->requestTable().count(), before.count());
    for (int i = 0; i < kRequestCapacity; ++i)
        QCOMPARE(f.dialog->requestTable().slots()[i], before.slots()[i]);
    // The current row and its ticked box 0 are kept, and the path field stays empty.
    QCOMPARE(f.dialog->currentIndex(), 1);
    QVERIFY(f.box(0)->isEnabled() && f.box(0)->isChecked());
    QCOMPARE(f.control<QLineEdit>(IDC_PATH)->text(), QString());
}

void RequestFileTest::unreadableFileShowsTheFileError() {
    DialogFixture f;
    f.add("KEEP");
    f.prompts.openAnswers = {path("missing.sac")};
    f.dialog->OpenRequest();
    QCOMPARE(f.prompts.shown.size(), 1);
    // A missing file gets a Stop icon and the Tarnwick caption, unlike the invalid-file message in
    // rejectedFileChangesNothing.
    QCOMPARE(f.prompts.shown[0].text, path("missing.sac") + QStringLiteral(" was not found."));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Stop);
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Tarnwick"));
    QCOMPARE(f.serials(), QStringList{"KEEP"});

    // A folder that does not exist makes the write fail. The message names the path, and the
    // changes stay unsaved.
    f.prompts.saveAnswers = {path("no-such-folder/out.sac")};
    f.dialog->GenerateRequest();
    QCOMPARE(f.prompts.shown.size(), 2);
    QCOMPARE(f.prompts.shown[1].icon, Prompts::Icon::Stop);
    QVERIFY(f.prompts.shown[1].text.contains(path("no-such-folder/out.sac")));
    QVERIFY(f.dialog->hasUnsavedChanges());
}

void RequestFileTest::cancelledDialogsDoNothing() {
    DialogFixture f;
    f.add("KEEP");
    // No answers are queued, so both file dialogs come back cancelled. They are recorded, but no
    // file appears and nothing is asked.
    const QStringList filesBefore = QDir(dir_.path()).entryList(QDir::Files);
    f.dialog->GenerateRequest();
    f.dialog->OpenRequest();
    QCOMPARE(f.prompts.fileDialogs.size(), 2);
    QCOMPARE(f.prompts.shown.size(), 0);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(f.serials(), QStringList{"KEEP"});
    QVERIFY(f.dialog->hasUnsavedChanges());
}

void RequestFileTest::closingAsksOnlyWithUnsavedChanges() {
    DialogFixture f;
    // Nothing has been added yet, so close succeeds without a question.
    QVERIFY(f.dialog->close());
    QCOMPARE(f.prompts.shown.size(), 0);

    f.dialog->show();
    f.add("UNSAVED");
    // Cancel to the first question keeps the dialog open; OK to the second closes it.
    f.prompts.okCancelAnswers = {false, true};
    QVERIFY(!f.dialog->close());
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Question);
    QVERIFY(f.dialog->close());
    QVERIFY(!f.dialog->isVisible());

    // Written out, or just opened: nothing to lose.
    f.dialog->show();
    f.prompts.saveAnswers = {path("saved.sac")};
    f.dialog->GenerateRequest();
    // Clears the earlier question so that the check below counts only what closing shows now.
    f.prompts.shown.clear();
    QVERIFY(f.dialog->close());
    QCOMPARE(f.prompts.shown.size(), 0);
}

// A file dialog or a drop hands over the name "a\xFE.sac" as "a\uFFFD.sac", which as bytes is
// another file's name: nothing is opened, written or imported under it.
void RequestFileTest::namesThatLostBytesAreRefused() {
    // A file whose name really contains U+FFFD, holding one record. Any open or write under that
    // name would show in its bytes or in the list.
    const QString other = dir_.filePath(QString::fromUtf8("a\xEF\xBF\xBD.sac"));
    WriteBytes(other, FileWithFeatures({{0x40, 0xFF, 0xFF}}));
    const std::vector<std::uint8_t> before = ReadBytes(other);
    DialogFixture f;
    f.add("KEEP");
    // Two names are queued in each list, enough for the four calls below, whichever dialog each of
    // them uses.
    f.prompts.openAnswers = {other, other};
    f.prompts.saveAnswers = {other, other};
    f.dialog->OpenRequest();
    f.dialog->GenerateRequest();
    f.dialog->chooseListToImport();
    f.dialog->exportList();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(f.dialog.get(), &enter);
    // The drop is sent even if the enter was refused. Together the enter and the drop add one
    // message, the fifth.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(f.dialog.get(), &drop);

    const QString refusal = "The name " + other +
                            " holds bytes that are not text in this computer's character set, and "
                            "could lead to another file. Rename the file, then try again.";
    QCOMPARE(f.prompts.takeTexts(), QStringList(5, refusal));
    QCOMPARE(f.serials(), QStringList{"KEEP"});
    // The file's bytes are unchanged and the KEEP row is still unsaved: nothing was written or
    // replaced.
    QCOMPARE(ReadBytes(other), before);
    QVERIFY(f.dialog->hasUnsavedChanges());
}

QTEST_MAIN(RequestFileTest)
#include "request_file_test.moc"
