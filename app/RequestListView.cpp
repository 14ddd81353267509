#include "app/RequestListView.h"

#include <QItemSelectionModel>

#include "request/RequestListModel.h"

namespace tarnwick {

void RequestListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const QItemSelection selected = selectionModel()->selection();
    QTableView::keyPressEvent(event);
    if (currentIndex() != current || selectionModel()->selection() != selected)
        Q_EMIT rowsPickedByKeyboard();
}

QModelIndex RequestListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // A table's Home and End stay in the row and go to its first and last column.
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void RequestListView::keyboardSearch(const QString& search) {
    // Typing finds a serial by its first letters, whichever cell of the row is current: the
    // search looks in the current cell's column.
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row < model()->rowCount()) {
        selectionModel()->setCurrentIndex(model()->index(row, RequestListModel::SerialColumn),
                                          QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
}

}  // namespace tarnwick
