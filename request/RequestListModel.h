#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>

#include "request/Request.h"

namespace tarnwick {

// The request list: row i shows the number i + 1 and the serial of record i. It follows the
// request's changes. Rows are made on demand, one record descrambled per data() call, so nothing
// is built or cached per row.
class RequestListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NumberColumn = 0, SerialColumn = 1, ColumnCount = 2 };

    explicit RequestListModel(const Request& request, QObject* parent = nullptr);

    // The column titles come from the language file, which the dialog reads.
    void setHeaders(const QString& number, const QString& serial);
    // Shows the request anew; it is called on every change of the request.
    void redisplay();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const Request& request_;
    std::array<QString, ColumnCount> headers_;
};

}  // namespace tarnwick
