#include "app/RadioWatchWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace tarnwick {
namespace {

enum Column { TimeColumn, DiskColumn, ModelColumn, SerialColumn, ResultColumn, ColumnCount };

QString AddedText(int added) {
    return added == 1 ? QStringLiteral("1 radio added")
                      : QStringLiteral("%1 radios added").arg(added);
}

}  // namespace

RadioWatchWindow::RadioWatchWindow(DiskPlaces places, RadioBatch::LinkFactory makeLink, Take take,
                                   QWidget* parent)
    : QWidget(parent, Qt::Tool),
      mountTable_(places.mountTable),
      watch_(std::move(places)),
      batch_(std::move(makeLink)),
      take_(std::move(take)),
      table_(new QTableWidget(0, ColumnCount, this)),
      count_(new QLabel(AddedText(0), this)) {
    setWindowTitle(QStringLiteral("Reading radios as they are connected"));
    setAttribute(Qt::WA_DeleteOnClose);
    table_->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Disk"),
                                       QStringLiteral("Model"), QStringLiteral("Serial number"),
                                       QStringLiteral("Result")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("stop"));
    connect(stop, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(stop);
    layout->addLayout(bottom);
    resize(560, 300);

    connect(&watch_, &DiskWatch::appeared, this, &RadioWatchWindow::onDiskAppeared);
    connect(&batch_, &RadioBatch::ended, this,
            [this](const RadioOutcome& outcome) { addRow(take_(outcome)); });
    watch_.start();
}

void RadioWatchWindow::onDiskAppeared(const QString& disk) {
    const DiskVerdict verdict = LookAtDisk(disk.toStdString(), mountTable_);
    switch (verdict.reason) {
        case DiskVerdict::Reason::Radio:
            batch_.read(verdict.path);
            return;
        case DiskVerdict::Reason::PermissionDenied:
        case DiskVerdict::Reason::Busy:
            addRow(RadioReadLineOf({verdict.path, RadioOutcome::End::NotOpened}, std::nullopt));
            return;
        case DiskVerdict::Reason::NoDescriptor:
        case DiskVerdict::Reason::SectorSize:
        case DiskVerdict::Reason::CannotOpen:
            return;  // a USB stick, or a disk that is no radio
    }
}

void RadioWatchWindow::addRow(const RadioReadLine& line) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString cells[ColumnCount] = {QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                        line.disk, line.model, line.serial,
                                        RadioResultText(line.result)};
    for (int column = 0; column < ColumnCount; ++column)
        table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    table_->scrollToBottom();
    if (line.result == RadioReadLine::Result::Added) count_->setText(AddedText(++added_));
}

void RadioWatchWindow::closeEvent(QCloseEvent* event) {
    watch_.stop();
    Q_EMIT stopped();
    QWidget::closeEvent(event);
}

}  // namespace tarnwick
