#pragma once

#include <QString>

namespace tarnwick {

// Every message box and file dialog of the program goes through this interface, so tests can
// script the answers and see what was shown.
class Prompts {
public:
    enum class Icon { Information, Exclamation, Question, Stop };

    struct FileDialog {
        QString filter;         // description with the pattern in brackets: "Licence file(*.sac)"
        QString defaultSuffix;  // added to a name typed without one: "sac"
        QString initialName;    // empty for the open dialog
    };

    virtual ~Prompts() = default;

    // A box with an OK button.
    virtual void message(const QString& text, const QString& caption, Icon icon) = 0;
    // The same box, with details the user may unfold below the text.
    virtual void messageWithDetails(const QString& text, const QString& caption, Icon icon,
                                    const QString& details) = 0;
    // A box with OK and Cancel; true unless the answer is Cancel.
    virtual bool askOkCancel(const QString& text, const QString& caption, Icon icon) = 0;
    // An existing file's full path, or an empty string when cancelled.
    virtual QString openFileName(const FileDialog& dialog) = 0;
    // A full path to write to, or empty when cancelled; asks before an existing file is replaced.
    virtual QString saveFileName(const FileDialog& dialog) = 0;
};

}  // namespace tarnwick
