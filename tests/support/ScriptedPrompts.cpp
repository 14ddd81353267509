/*
 * Records each box and file dialog a Prompts caller raises and answers from the scripted queues,
 * front first, falling back to OK or a cancelled dialog once a queue is empty.
 */
#include "support/ScriptedPrompts.h"

namespace tarnwick::test {

void ScriptedPrompts::message(const QString& text, const QString& caption, Icon icon) {
    // Going through messageWithDetails with no details makes both record the same way and call
    // onShow once.
    messageWithDetails(text, caption, icon, {});
}

void ScriptedPrompts::messageWithDetails(const QString& text, const QString& caption, Icon icon,
                                         const QString& details) {
    shown.append({text, caption, icon, false, details});
    // onShow runs after the box is recorded, so it finds it last in shown.
    if (onShow) onShow();
}

bool ScriptedPrompts::askOkCancel(const QString& text, const QString& caption, Icon icon) {
    shown.append({text, caption, icon, true, {}});
    if (onShow) onShow();
    return okCancelAnswers.isEmpty() ? true : okCancelAnswers.takeFirst();
}

QString ScriptedPrompts::openFileName(const FileDialog& dialog) {
    fileDialogs.append(dialog);
    // An empty QString stands for a cancelled dialog.
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedPrompts::saveFileName(const FileDialog& dialog) {
    fileDialogs.append(dialog);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

QStringList ScriptedPrompts::takeTexts() {
    QStringList texts;
    for (const Shown& s : shown) texts.append(s.text);
    // Clearing means the next call returns only the texts shown after this one.
    shown.clear();
    return texts;
}

}  // namespace tarnwick::test
