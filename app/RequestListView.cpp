#include "app/RequestListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "request/RequestListModel.h"

namespace tarnwick {
namespace {

constexpr int kNumberColumnWidth = 40;
constexpr int kSerialColumnWidth = 430;

}  // namespace

void RequestListView::showRequests(QAbstractItemModel* model) {
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop in the tab order, as the other controls are.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The style's least width for a header with text (wider with Windows' fonts) would widen the
    // number column.
    horizontalHeader()->setMinimumSectionSize(kNumberColumnWidth);
    setColumnWidth(RequestListModel::NumberColumn, kNumberColumnWidth);
    setColumnWidth(RequestListModel::SerialColumn, kSerialColumnWidth);
}

void RequestListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Q_EMIT pasteRequested();
        return;
    }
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
