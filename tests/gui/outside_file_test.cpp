// Files from outside the window: handed over by a later start over the single-instance channel, or
// named on the command line. Each is opened as Open opens a chosen file, once no box is in the
// way.
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/support/WindowCopy.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A request file written by the program itself, holding serials.
void WriteRequest(const QString& path, const QStringList& serials) {
    DialogFixture writer;
    for (const QString& serial : serials) writer.add(serial);
    writer.prompts.saveAnswers = {path};
    writer.dialog->GenerateRequest();
    QVERIFY(QFile::exists(path));
}

}  // namespace

class OutsideFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(dir_.isValid());
        WriteRequest(path("three.sac"), {"R-1", "R-2", "R-3"});
    }
    void handedOverFileIsOpened();
    void handedOverFileAsksAsOpenDoes_data();
    void handedOverFileAsksAsOpenDoes();
    void refusedFileIsReportedAsOpenReportsIt();
    void fileWaitsWhileABoxIsOpen();
    void commandLineFileOpensOnceTheLoopRuns();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void OutsideFileTest::handedOverFileIsOpened() {
    WindowCopy copy;
    QSignalSpy activations(&copy.instance, &SingleInstance::activationRequested);
    QCOMPARE(copy.laterStart(path("three.sac")), SingleInstance::Claim::Forwarded);
    QCOMPARE(activations.size(), 1);
    QCOMPARE(activations[0][0].toString(), path("three.sac"));
    QTRY_COMPARE(copy.f.serials(), (QStringList{"R-1", "R-2", "R-3"}));
    QCOMPARE(copy.pathShown(), path("three.sac"));
    QVERIFY(copy.f.prompts.shown.isEmpty());
    // A start without a file only brings the window forward.
    QCOMPARE(copy.laterStart({}), SingleInstance::Claim::Forwarded);
    QCOMPARE(activations.size(), 2);
    QCOMPARE(activations[1][0].toString(), QString());
    QCOMPARE(copy.f.serials().size(), 3);
}

void OutsideFileTest::handedOverFileAsksAsOpenDoes_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("OK replaces") << true;
    QTest::newRow("Cancel keeps") << false;
}

void OutsideFileTest::handedOverFileAsksAsOpenDoes() {
    QFETCH(bool, replace);
    WindowCopy copy;
    copy.f.add("TYPED");
    // Open's own question, for the same file, as the yardstick.
    copy.f.prompts.openAnswers = {path("three.sac")};
    copy.f.prompts.okCancelAnswers = {false};
    copy.f.dialog->OpenRequest();
    QCOMPARE(copy.f.prompts.shown.size(), 1);
    const ScriptedPrompts::Shown openQuestion = copy.f.prompts.shown.takeFirst();
    QVERIFY(openQuestion.question);

    copy.f.prompts.okCancelAnswers = {replace};
    QCOMPARE(copy.laterStart(path("three.sac")), SingleInstance::Claim::Forwarded);
    QTRY_COMPARE(copy.f.prompts.shown.size(), 1);
    QCOMPARE(copy.f.prompts.shown[0].text, openQuestion.text);
    QCOMPARE(copy.f.prompts.shown[0].caption, openQuestion.caption);
    QVERIFY(copy.f.prompts.shown[0].question);
    QCOMPARE(copy.f.serials(), replace ? QStringList({"R-1", "R-2", "R-3"}) : QStringList{"TYPED"});
    QCOMPARE(copy.pathShown(), replace ? path("three.sac") : QString());
    QCOMPARE(copy.f.dialog->hasUnsavedChanges(), !replace);
}

void OutsideFileTest::refusedFileIsReportedAsOpenReportsIt() {
    QFile foreign(path("foreign.sac"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(32016, 'x'));
    foreign.close();
    WindowCopy copy;
    copy.f.add("TYPED");
    copy.f.prompts.openAnswers = {path("foreign.sac")};
    copy.f.dialog->OpenRequest();
    const QStringList openSaid = copy.f.prompts.takeTexts();
    QCOMPARE(openSaid.size(), 1);

    QCOMPARE(copy.laterStart(path("foreign.sac")), SingleInstance::Claim::Forwarded);
    QTRY_COMPARE(copy.f.prompts.shown.size(), 1);
    QCOMPARE(copy.f.prompts.takeTexts(), openSaid);
    QCOMPARE(copy.f.serials(), QStringList{"TYPED"});
    QCOMPARE(copy.pathShown(), QString());
}

void OutsideFileTest::fileWaitsWhileABoxIsOpen() {
    WindowCopy copy;
    QDialog box(copy.f.dialog.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // Acknowledged at once, so the later start does not take the copy for a hung one.
    QCOMPARE(copy.laterStart(path("three.sac")), SingleInstance::Claim::Forwarded);
    QTest::qWait(400);
    QCOMPARE(copy.f.serials(), QStringList());
    box.hide();
    QTRY_COMPARE(copy.f.serials(), (QStringList{"R-1", "R-2", "R-3"}));
    QCOMPARE(copy.pathShown(), path("three.sac"));
}

void OutsideFileTest::commandLineFileOpensOnceTheLoopRuns() {
    WindowCopy copy;
    copy.opener.open(path("three.sac"));
    // Not from inside the call: at start-up the window is shown first.
    QCOMPARE(copy.f.serials(), QStringList());
    QTRY_COMPARE(copy.f.serials(), (QStringList{"R-1", "R-2", "R-3"}));
    QCOMPARE(copy.pathShown(), path("three.sac"));
}

QTEST_MAIN(OutsideFileTest)
#include "outside_file_test.moc"
