#pragma once

#include <QDialog>

namespace tarnwick {

// The About box: the program's icon, name and version.
// Its C-prefixed name follows the dialog framework's convention (docs/design.md, Names).
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// The text of the menu item that opens the About box.
QString AboutMenuText();

}  // namespace tarnwick
