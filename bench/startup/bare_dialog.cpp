// bare-dialog [WIDTHxHEIGHT]: the yardstick of the start-up benchmark, the least a Qt dialog is,
// built like Tarnwick with the same toolkit and flags: a line of text and an OK button, so that
// like any dialog a user reads it starts the font system, and nothing of the program's own. With a
// size, its window is that large (the pixels of a window cost memory of their own).
//
// Built a second time as bare-dialog-local-socket, it first claims a single-instance name the way
// QLocalSocket and QLocalServer would (a connect that finds nobody, then a listen): the cost of
// that road, Qt Network included, against Tarnwick's own Unix socket.
//
// Built a third time as shaped-dialog, it holds what Tarnwick's window is made of instead, and
// nothing of Tarnwick's: a list of two columns with its header (a QTreeView on a
// QStandardItemModel), six buttons and a line edit. Tarnwick's own start is what it takes beyond
// that.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#ifdef BARE_DIALOG_LOCAL_SOCKET
#include <QLocalServer>
#include <QLocalSocket>
#endif
#ifdef BARE_DIALOG_TARNWICK_SHAPE
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#endif

namespace {

#ifdef BARE_DIALOG_TARNWICK_SHAPE
void Fill(QDialog& dialog) {
    auto* layout = new QGridLayout(&dialog);
    auto* model = new QStandardItemModel(0, 2, &dialog);
    model->setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Text")});
    auto* list = new QTreeView;
    list->setRootIsDecorated(false);
    list->setModel(model);
    constexpr int kButtons = 6;
    layout->addWidget(list, 0, 0, kButtons, 1);
    for (int n = 0; n < kButtons; ++n)
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(n + 1)), n, 1);
    layout->addWidget(new QLineEdit, kButtons, 0, 1, 2);
}
#else
void Fill(QDialog& dialog) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A bare Qt dialog.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
#ifdef BARE_DIALOG_LOCAL_SOCKET
    const QString name = QStringLiteral("bare-dialog-%1").arg(QCoreApplication::applicationPid());
    QLocalSocket first;
    first.connectToServer(name);
    if (first.waitForConnected(1000)) return 1;
    QLocalServer server;
    if (!server.listen(name)) return 1;
#endif
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    Fill(dialog);
    if (argc > 1) {
        const QStringList size = QString::fromLatin1(argv[1]).split(u'x');
        if (size.size() == 2) dialog.resize(size[0].toInt(), size[1].toInt());
    }
    return dialog.exec();
}
