#include "gui/support/DialogFixture.h"

#include <QTest>

#include "app/core/RuntimeFiles.h"

namespace tarnwick::test {

DialogFixture::DialogFixture(const QString& languageFile, RadioLink* radioLink, RadioSources radios)
    : dialog(std::make_unique<CTarnwickDlg>(
          DialogContext{prompts, radioLink ? *radioLink : link, languageFile, std::nullopt,
                        QStringLiteral("Tarnwick"), std::move(radios)})) {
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
    dialog->onAdd();
}

void DialogFixture::clickRows(std::initializer_list<int> rows) {
    QWidget* viewport = list()->viewport();
    if (rows.size() == 0) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        return;
    }
    Qt::KeyboardModifiers modifiers;
    for (int row : rows) {
        const QModelIndex index = list()->model()->index(row, 1);
        list()->scrollTo(index);
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, list()->visualRect(index).center());
        modifiers = Qt::ControlModifier;
    }
}

bool DialogFixture::read() {
    dialog->onRead();
    return QTest::qWaitFor([this] { return !dialog->isOpeningLink(); });
}

QStringList DialogFixture::serials() const {
    QStringList out;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 1).data().toString());
    return out;
}

}  // namespace tarnwick::test
