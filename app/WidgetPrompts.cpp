/*
 * Implements the prompts interface with Qt's modal message boxes and file dialogs, parented to the
 * window in owner_. Each call builds its box or dialog on the stack, runs it with exec() and turns
 * the answer into the interface's return value. The open and save methods share one helper that
 * differs only in accept mode and file mode.
 */
#include "app/WidgetPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tarnwick {
namespace {

// Maps the interface's icons onto Qt's; the return after the switch gives NoIcon for a value
// outside the enum.
QMessageBox::Icon BoxIcon(Prompts::Icon icon) {
    switch (icon) {
        case Prompts::Icon::Information:
            return QMessageBox::Information;
        case Prompts::Icon::Exclamation:
            return QMessageBox::Warning;
        case Prompts::Icon::Question:
            return QMessageBox::Question;
        case Prompts::Icon::Stop:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QString FileDialogResult(QWidget* owner, const Prompts::FileDialog& options,
                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(mode);
    // Open accepts only a file that exists; save accepts any name, new or existing.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(options.filter);
    dialog.setDefaultSuffix(options.defaultSuffix);
    dialog.selectFile(options.initialName);
    // The save dialog asks before it replaces a file: QFileDialog does so by default.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Cancel or an empty selection gives an empty string above; otherwise the first path, since
    // both file modes pick a single file.
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void WidgetPrompts::message(const QString& text, const QString& caption, Icon icon) {
    messageWithDetails(text, caption, icon, {});
}

void WidgetPrompts::messageWithDetails(const QString& text, const QString& caption, Icon icon,
                                       const QString& details) {
    // owner_ is a QPointer, so once its window is destroyed it reads as null and the box opens
    // without a parent.
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("message"));
    // Without details the box has no button to show them.
    box.setDetailedText(details);
    box.exec();
}

bool WidgetPrompts::askOkCancel(const QString& text, const QString& caption, Icon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, owner_);
    box.setObjectName(QStringLiteral("question"));
    // QMessageBox makes Cancel its escape button, so Escape and closing the box give false; only
    // OK gives true.
    return box.exec() != QMessageBox::Cancel;
}

QString WidgetPrompts::openFileName(const FileDialog& dialog) {
    return FileDialogResult(owner_, dialog, QFileDialog::AcceptOpen);
}

QString WidgetPrompts::saveFileName(const FileDialog& dialog) {
    return FileDialogResult(owner_, dialog, QFileDialog::AcceptSave);
}

}  // namespace tarnwick
