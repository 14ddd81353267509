#include "gui/support/DialogFixture.h"

#include <QTest>

#include "app/core/RuntimeFiles.h"

namespace tarnwick::test {

DialogFixture::DialogFixture(const QString& languageFile)
    : dialog(std::make_unique<CTarnwickDlg>(
          DialogContext{prompts, link, languageFile, std::nullopt, QStringLiteral("Tarnwick")})) {
    dialog->show();
}

QString DialogFixture::EnglishLanguageFile() {
    return LocateRuntimeFile(QStringLiteral("english.lang"));
}

QCheckBox* DialogFixture::box(int n) const {
    static constexpr ControlId kBoxes[] = {IDC_FEATURE1, IDC_FEATURE2, IDC_FEATURE3};
    return control<QCheckBox>(kBoxes[n]);
}

void DialogFixture::add(const QString& serial, const QString& confirm) {
    control<QLineEdit>(IDC_SERIAL)->setText(serial);
    control<QLineEdit>(IDC_CONFIRM)->setText(confirm);
    dialog->OnAdd();
}

void DialogFixture::clickRows(std::initializer_list<int> rows) {
    QItemSelectionModel* selection = list()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(list()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // With no row given, the click lands below the rows.
    const QPoint at = rows.size() == 0
                          ? QPoint(5, list()->viewport()->height() - 5)
                          : list()->visualRect(list()->model()->index(*rows.begin(), 1)).center();
    // The release of the button is the list's click; the press must not change the selection.
    QMouseEvent release(QEvent::MouseButtonRelease, at, list()->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list()->viewport(), &release);
}

QStringList DialogFixture::serials() const {
    QStringList out;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 1).data().toString());
    return out;
}

}  // namespace tarnwick::test
