#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "app/core/RadioReadReport.h"
#include "radio/DiskWatch.h"
#include "radio/RadioBatch.h"

class QLabel;
class QTableWidget;

namespace tarnwick {

// A small window beside the main one that reads each radio as it is plugged in, once: a row for
// each radio seen (time, disk, model, serial, result), how many were added, and Stop. Nothing in
// it is modal, so typing and Read in the main window go on meanwhile. Closing it stops watching.
class RadioWatchWindow : public QWidget {
    Q_OBJECT
public:
    // Hands a radio that was read to the request, and says what became of it.
    using Take = std::function<RadioReadLine(const RadioOutcome&)>;

    RadioWatchWindow(DiskPlaces places, RadioBatch::LinkFactory makeLink, Take take,
                     QWidget* parent = nullptr);

    int added() const { return added_; }
    // Shows what became of a radio: the window's own reads come here.
    void addRow(const RadioReadLine& line);

Q_SIGNALS:
    // Watching has ended: Stop, or the window was closed.
    void stopped();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onDiskAppeared(const QString& disk);

    std::string mountTable_;
    DiskWatch watch_;
    RadioBatch batch_;
    Take take_;
    QTableWidget* table_;
    QLabel* count_;
    int added_ = 0;
};

}  // namespace tarnwick
