/*
 * Builds the watch window over a shared RadioImport. The feature boxes push their selection into
 * the import on every toggle, and the import reports each radio through radioEnded to addRow,
 * which appends a row and counts additions. The construction order matters: the initial selection
 * is set and the signal is connected before watching starts. Read all goes through the same
 * import, so its radios come back the same way. Closing stops watching, clears the features and
 * emits stopped.
 */
#include "app/RadioWatchWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

#include "radioimport/RadioImport.h"
#include "request/FeatureNames.h"

namespace tarnwick {
namespace {

// ColumnCount sizes the table and the per-row cell array, and the cells follow this order.
enum Column { TimeColumn, DiskColumn, ModelColumn, SerialColumn, ResultColumn, ColumnCount };

// Chooses singular or plural: for example, 1 gives "1 radio added" and 3 gives "3 radios added".
QString AddedText(int added) {
    return added == 1 ? QStringLiteral("1 radio added")
                      : QStringLiteral("%1 radios added").arg(added);
}

}  // namespace

QString RadioWatchWindow::FeatureBoxName(std::size_t n) {
    return QStringLiteral("feature_") + QString::fromLatin1(kFeatureNames[n].column);
}

RadioWatchWindow::RadioWatchWindow(RadioImport& radios, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      radios_(radios),
      table_(new QTableWidget(0, ColumnCount, this)),
      count_(new QLabel(AddedText(0), this)) {
    setObjectName(QStringLiteral("radioWatchWindow"));
    setWindowTitle(QStringLiteral("Reading radios as they are connected"));
    // Closing destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* features = new QGroupBox(QStringLiteral("Features for the radios read here"), this);
    features->setObjectName(QStringLiteral("features"));
    auto* featureRow = new QHBoxLayout(features);
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        // Labelled as the main dialog labels its feature boxes.
        featureBoxes_[n] = new QCheckBox(QString::fromUtf16(kFeatureNames[n].label), features);
        featureBoxes_[n]->setObjectName(FeatureBoxName(n));
        connect(featureBoxes_[n], &QCheckBox::toggled, this, &RadioWatchWindow::onFeatureBox);
        featureRow->addWidget(featureBoxes_[n]);
    }
    featureRow->addStretch();
    table_->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Disk"),
                                       QStringLiteral("Model"), QStringLiteral("Serial number"),
                                       QStringLiteral("Result")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setObjectName(QStringLiteral("radios"));
    count_->setObjectName(QStringLiteral("added"));
    auto* readAll = new QPushButton(QStringLiteral("Read all connected radios"), this);
    readAll->setObjectName(QStringLiteral("readAll"));
    // Radios read this way come back through radioEnded to addRow, like watched ones.
    connect(readAll, &QPushButton::clicked, this, [this] { radios_.readAll(); });
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("stop"));
    // Stop closes the window, which runs closeEvent.
    connect(stop, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(features);
    layout->addWidget(table_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(readAll);
    bottom->addWidget(stop);
    layout->addLayout(bottom);
    resize(560, 340);

    // Sends the boxes' starting state, all unchecked, before any radio is read.
    onFeatureBox();
    // Connected before watch() so that every end reported from then on reaches addRow.
    connect(&radios_, &RadioImport::radioEnded, this, &RadioWatchWindow::addRow);
    radios_.watch();
}

RadioWatchWindow::~RadioWatchWindow() = default;

void RadioWatchWindow::showBeside(const QWidget& window) {
    const QRect screenArea = window.screen()->availableGeometry();
    const QPoint beside = window.frameGeometry().topRight() + QPoint(8, 0);
    // Keeps the right edge on screen. For example, with the screen's right at 1919 and a width of
    // 560, an x of 1500 becomes 1359.
    move(std::min(beside.x(), screenArea.right() - width()), beside.y());
    show();
}

void RadioWatchWindow::onFeatureBox() {
    std::array<bool, kFeatureCount> checked{};
    // Passes the whole set of boxes each time, not just the one that was toggled.
    for (std::size_t n = 0; n < kFeatureCount; ++n) checked[n] = featureBoxes_[n]->isChecked();
    radios_.setFeatures(checked);
}

void RadioWatchWindow::addRow(const RadioEnd& end) {
    const RadioEndText shown = TextOf(end);
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString cells[ColumnCount] = {QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                        shown.disk, shown.model, shown.serial, shown.result};
    for (int column = 0; column < ColumnCount; ++column) {
        auto* cell = new QTableWidgetItem(cells[column]);
        // A reason with what to do is longer than the column shows.
        cell->setToolTip(cells[column]);
        table_->setItem(row, column, cell);
    }
    table_->scrollToBottom();
    // Only radios that were added raise the count; every end still gets a row.
    if (end.added()) count_->setText(AddedText(++added_));
}

void RadioWatchWindow::closeEvent(QCloseEvent* event) {
    radios_.stopWatching();
    // An empty selection means all false, so radios read after closing are asked for no feature.
    radios_.setFeatures({});
    Q_EMIT stopped();
    QWidget::closeEvent(event);
}

}  // namespace tarnwick
