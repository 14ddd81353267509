#pragma once

#include <QTableView>

namespace tarnwick {

// The request list. Tells the dialog when the user picked rows with the keyboard (arrows,
// Home/End, Page Up/Down, typing a serial's first letters), so that the feature boxes follow the
// row the user sees, as they do for a click, and when the user pastes into it. Home and End go to
// the first and last row, as in a list.
class RequestListView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Shows model, the request list's: whole rows picked, several at once, never edited in place,
    // one stop in the tab order, rows as high as the font and the columns as wide as the dialog
    // lays them out. Called once the list has its font.
    void showRequests(QAbstractItemModel* model);

Q_SIGNALS:
    void rowsPickedByKeyboard();
    // The paste key was pressed in the list.
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

public:
    void keyboardSearch(const QString& search) override;
};

}  // namespace tarnwick
