#pragma once

#include <QTableView>

namespace tarnwick {

// The request list. Tells the dialog when the user picked rows with the keyboard (arrows,
// Home/End, Page Up/Down, typing a serial's first letters), so that the feature boxes follow the
// row the user sees, as they do for a click. Home and End go to the first and last row, as in a
// list.
class RequestListView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

Q_SIGNALS:
    void rowsPickedByKeyboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

public:
    void keyboardSearch(const QString& search) override;
};

}  // namespace tarnwick
