#pragma once

#include <QPointer>
#include <QWidget>

#include "app/core/Prompts.h"

namespace tarnwick {

// Prompts shown with the platform's message boxes and file dialogs, owned by a window.
class WidgetPrompts : public Prompts {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }

    void message(const QString& text, const QString& caption, Icon icon) override;
    void messageWithDetails(const QString& text, const QString& caption, Icon icon,
                            const QString& details) override;
    bool askOkCancel(const QString& text, const QString& caption, Icon icon) override;
    QString openFileName(const FileDialog& dialog) override;
    QString saveFileName(const FileDialog& dialog) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace tarnwick
