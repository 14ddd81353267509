/*
 * Builds the About box and the text of the menu item that opens it. The dialog grids the icon
 * beside the name and version and the description, with an OK button below that accepts and closes
 * it.
 */
#include "app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

namespace tarnwick {

QString AboutMenuText() {
    // The ampersand makes A the item's keyboard mnemonic.
    return QStringLiteral(u"关于 Tarnwick(&A)...");
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Tarnwick"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QIcon(QStringLiteral(":/tarnwick.xpm")).pixmap(32, 32));
    auto* name = new QLabel(
        QStringLiteral("Tarnwick, Version %1").arg(QStringLiteral(TARNWICK_VERSION)), this);
    name->setObjectName(QStringLiteral("name"));
    auto* what =
        new QLabel(QStringLiteral("Feature licence requests for digital two-way radios"), this);
    what->setObjectName(QStringLiteral("what"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 and 1 of column 0.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(what, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace tarnwick
