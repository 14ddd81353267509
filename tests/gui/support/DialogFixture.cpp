/*
 * Builds and drives the main dialog for GUI tests. The constructor hands the dialog the scripted
 * prompts and, unless radios are given, one fake radio disk whose link opener forwards to the
 * fixture's own scripted link, then shows the dialog. The helpers act through widgets found by
 * control id, or call the dialog's handlers directly, and read the list back from the serial
 * column of the view's model. read relies on finishOpening, which waits for the dialog's link
 * opener before giving the scripted read its tick.
 */
#include "gui/support/DialogFixture.h"

#include <QTest>

#include "app/core/RuntimeFiles.h"
#include "request/LocaleEncoding.h"
#include "support/LinkImage.h"

namespace tarnwick::test {
namespace {

// Serials take the user's encoding, as at the program's start; a test may switch it afterwards.
const bool kUsersEncoding = [] {
    // Runs once during static initialisation, so it takes effect before any fixture is built.
    UseTheUsersEncoding();
    return true;
}();

}  // namespace

DialogFixture::DialogFixture(const QString& languageFile, std::optional<RadioSources> radios)
    : scripted_(!radios) {
    if (scripted_) {
        // The link factory ignores the device name and returns a ForwardedLink to link, so every
        // open reaches the same ScriptedLink. dialog is declared after link, disks and prompts, so
        // it is destroyed before them.
        disks.addDisk("sdb", true, RadioImage());
        radios = RadioSources{
            {disks.device("sdb").toStdString()},
            disks.places(),
            [this](const std::string&) { return std::make_unique<ForwardedLink>(link); },
            RadioBatch::Clock::Caller};
    }
    dialog = std::make_unique<CTarnwickDlg>(DialogContext{
        prompts, languageFile, std::nullopt, QStringLiteral("Tarnwick"), std::move(*radios)});
    dialog->show();
}

QString DialogFixture::EnglishLanguageFile() {
    return LocateRuntimeFile(QStringLiteral("english.lang"));
}

QCheckBox* DialogFixture::box(int n) const {
    // n must be 0, 1 or 2; any other index reads past kBoxes.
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
    // With no rows, the click lands 5 pixels above the viewport's bottom edge, below the rows as
    // long as they do not fill the view.
    if (rows.size() == 0) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        return;
    }
    // The first click carries no modifier and each later one carries Ctrl, so the later rows are
    // added to the selection rather than replacing it.
    Qt::KeyboardModifiers modifiers;
    for (int row : rows) {
        // Column 1 is the serial column, the same one serials() reads. scrollTo brings the row
        // into view first, so the click lands on it.
        const QModelIndex index = list()->model()->index(row, 1);
        list()->scrollTo(index);
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, list()->visualRect(index).center());
        modifiers = Qt::ControlModifier;
    }
}

bool DialogFixture::read() {
    dialog->onRead();
    return finishOpening();
}

bool DialogFixture::finishOpening() {
    // Fails when the opener is still busy at qWaitFor's timeout. With the scripted radios the
    // clock is the caller, so the tick that takes the answer has to be given by hand.
    if (!QTest::qWaitFor([this] { return !dialog->isOpeningLink(); })) return false;
    if (scripted_) dialog->onReadTick();
    return true;
}

QStringList DialogFixture::serials() const {
    QStringList out;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 1).data().toString());
    return out;
}

}  // namespace tarnwick::test
