#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace tarnwick {

class CTarnwickDlg;
class SingleInstance;

// Answers what comes from outside the window: a later start brings the window forward, and a
// request file named on the command line or handed over by a later start is opened exactly as
// Open opens a chosen one (CTarnwickDlg::loadRequestFile): the same checks, and the same question
// before unwritten changes are replaced. A file is opened once the window takes input: while one
// of the program's boxes or file dialogs is open, the latest file waits until it has closed, as a
// drop onto the window would.
class OutsideFileOpener : public QObject {
    Q_OBJECT
public:
    OutsideFileOpener(CTarnwickDlg& dialog, SingleInstance& instance);

    // Opens path (absolute) from the event loop, as soon as the window takes input.
    void open(const QString& path);

private:
    void openWhenFree();

    CTarnwickDlg& dialog_;
    QString waiting_;
    QTimer retry_;
};

}  // namespace tarnwick
