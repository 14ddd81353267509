#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/core/Prompts.h"

namespace tarnwick::test {

// Prompts that record what was shown and give scripted answers.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        bool question;    // OK/Cancel rather than OK alone
        QString details;  // the text to unfold below, if any
    };

    QList<Shown> shown;
    QList<bool> okCancelAnswers;  // next answers to askOkCancel; OK when none is left
    QStringList openAnswers;      // next open-dialog results; cancelled when none is left
    QStringList saveAnswers;      // next save-dialog results; cancelled when none is left
    QList<FileDialog> fileDialogs;
    std::function<void()> onShow;  // called as each box comes up, to look at the window under it

    void message(const QString& text, const QString& caption, Icon icon) override;
    void messageWithDetails(const QString& text, const QString& caption, Icon icon,
                            const QString& details) override;
    bool askOkCancel(const QString& text, const QString& caption, Icon icon) override;
    QString openFileName(const FileDialog& dialog) override;
    QString saveFileName(const FileDialog& dialog) override;

    // The texts shown so far, and forgets them.
    QStringList takeTexts();
};

}  // namespace tarnwick::test
