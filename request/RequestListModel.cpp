/*
 * Shows the request as a two-column table, reading the Request it holds by reference on every
 * call, so the request must outlive the model. Each changed() of the request resets the whole
 * model, and data() builds each cell from its record when asked.
 */
#include "request/RequestListModel.h"

#include "request/SerialEncoding.h"

namespace tarnwick {

RequestListModel::RequestListModel(const Request& request, QObject* parent)
    : QAbstractTableModel(parent), request_(request) {
    connect(&request_, &Request::changed, this, &RequestListModel::redisplay);
}

void RequestListModel::setHeaders(const QString& number, const QString& serial) {
    headers_[NumberColumn] = number;
    headers_[SerialColumn] = serial;
    Q_EMIT headerDataChanged(Qt::Horizontal, NumberColumn, SerialColumn);
}

void RequestListModel::redisplay() {
    // A full reset, not row changes: the views query every row count and cell again.
    beginResetModel();
    endResetModel();
}

int RequestListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : request_.count();
}

int RequestListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequestListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (role != Qt::DisplayRole || !index.isValid() || index.parent().isValid() || row < 0 ||
        row >= request_.count()) {
        return {};
    }
    switch (index.column()) {
        case NumberColumn:
            // Rows count from 1: row 4 shows "5".
            return QString::number(row + 1);
        case SerialColumn: {
            // Stored records are scrambled, so the slot is descrambled before its serial text is
            // taken.
            const SerialRecord plain = DescrambleRecord(request_.table().slots()[row]);
            return SerialDisplayText(SerialText(plain));
        }
        default:
            return {};
    }
}

QVariant RequestListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount) {
        return {};
    }
    return headers_[section];
}

}  // namespace tarnwick
