// The main dialog's texts stay whole in each language, built as the program builds it: the
// language from setting.ini, the font chosen for that language.
#include <QGlyphRun>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

#include "app/DialogFont.h"
#include "app/core/LanguageChoice.h"
#include "gui/support/DialogFixture.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The main dialog in the language that a setting.ini naming language chooses.
struct LanguageDialog {
    // Scripted prompts passed to the dialog in its context; the dialog is built in the constructor
    // body, after setting.ini is written.
    ScriptedPrompts prompts;
    std::unique_ptr<CTarnwickDlg> dialog;

    // Writes a setting.ini naming the language, lets ChooseLanguage take the language file and
    // font from it, and shows the dialog built from that choice, so labels get real sizes and
    // fonts.
    explicit LanguageDialog(const QByteArray& language) {
        // The folder and its setting.ini are removed when the constructor returns; only
        // ChooseLanguage reads them.
        QTemporaryDir folder;
        const QString settings = folder.filePath(QStringLiteral("setting.ini"));
        QFile file(settings);
        // Without the file no language can be chosen, so a failed open or write ends the whole
        // run.
        if (!file.open(QIODevice::WriteOnly) || file.write("[setup]\nlanguage=" + language) < 0)
            qFatal("cannot write %s", qPrintable(settings));
        file.close();
        const LanguageChoice choice = ChooseLanguage(settings);
        dialog = std::make_unique<CTarnwickDlg>(DialogContext{
            prompts, choice.languageFile, DialogFont(choice.font), QStringLiteral("Tarnwick")});
        dialog->show();
    }
};

// True when every character of text in font, the fallback faces included, has a glyph: a
// character no face has gets glyph 0, an empty box.
bool EveryGlyphDrawn(const QString& text, const QFont& font) {
    // One laid-out line gives the glyph runs for the faces that actually draw the text, fallback
    // faces included.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // No runs at all also counts as not drawn.
    return !runs.isEmpty() && std::all_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        return !run.glyphIndexes().contains(0);
    });
}

}  // namespace

class DialogTextsFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsFitTheirBoxes_data();
    void labelsFitTheirBoxes();
    void chineseTextsHaveGlyphs();
};

void DialogTextsFitTest::labelsFitTheirBoxes_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("english") << QByteArray("english");
    QTest::newRow("chinese") << QByteArray("chinese");
}

void DialogTextsFitTest::labelsFitTheirBoxes() {
    QFETCH(QByteArray, language);
    const LanguageDialog d(language);
    // The label count must match the Static and RightStatic entries of the control table, so a
    // missing or extra label fails before any size is checked.
    const QList<QLabel*> labels = d.dialog->findChildren<QLabel*>();
    const auto controls = MainDialogControls();
    QCOMPARE(labels.size(), std::count_if(controls.begin(), controls.end(), [](const auto& entry) {
                 return entry.kind == ControlTemplate::Kind::Static ||
                        entry.kind == ControlTemplate::Kind::RightStatic;
             }));
    for (const QLabel* label : labels) {
        const QFontMetrics metrics = label->fontMetrics();
        const QRect box = label->contentsRect();
        const QString where = QStringLiteral("%1: %2 px in %3 x %4")
                                  .arg(label->text())
                                  .arg(metrics.horizontalAdvance(label->text()))
                                  .arg(box.width())
                                  .arg(box.height());
        // Text width in the label's own font must fit the content width, and its font height the
        // content height; where gives the text, its width and the box.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= box.width(), qPrintable(where));
        QVERIFY2(metrics.height() <= box.height(), qPrintable(where));
    }
}

void DialogTextsFitTest::chineseTextsHaveGlyphs() {
    const LanguageDialog d("chinese");
    // The dialog's font for this language, taken from a label it set.
    const QFont font = d.dialog->findChild<QLabel*>(QStringLiteral("instruction_1"))->font();
    const QAbstractItemModel* model = FindControl<QTableView>(*d.dialog, IDC_LIST)->model();
    // Window title and both list headers: Chinese texts that no QLabel shows.
    const QStringList texts{d.dialog->windowTitle(),
                            model->headerData(0, Qt::Horizontal).toString(),
                            model->headerData(1, Qt::Horizontal).toString()};
    // Confirms the Chinese file really loaded, so the glyph check is not run on English text.
    QCOMPARE(texts.at(0), QStringLiteral(u"Tarnwick - 功能许可申请"));
    for (const QString& text : texts) QVERIFY2(EveryGlyphDrawn(text, font), qPrintable(text));
}

QTEST_MAIN(DialogTextsFitTest)
#include "dialog_texts_fit_test.moc"
