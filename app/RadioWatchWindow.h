#pragma once

#include <QWidget>
#include <memory>

#include "request/FeatureSelection.h"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace tarnwick {

class RadioImport;
struct RadioEnd;

// A small window beside the main one that reads each radio as it is plugged in, once: the
// features to ask for each radio it adds, a row for each radio seen (time, disk, model, serial,
// result), how many were added, and Stop. Nothing in it is modal, so typing and Read in the main
// window go on meanwhile. Closing it stops watching.
class RadioWatchWindow : public QWidget {
    Q_OBJECT
public:
    // Watches with radios until the window is closed.
    explicit RadioWatchWindow(std::unique_ptr<RadioImport> radios, QWidget* parent = nullptr);
    ~RadioWatchWindow() override;

    int added() const { return added_; }
    // Shows the window beside window, kept on window's screen.
    void showBeside(const QWidget& window);
    // Shows what became of a radio: the window's own reads come here.
    void addRow(const RadioEnd& end);

Q_SIGNALS:
    // Watching has ended: Stop, or the window was closed.
    void stopped();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onFeatureBox();

    std::unique_ptr<RadioImport> radios_;
    QCheckBox* featureBoxes_[kFeatureCount] = {};
    QTableWidget* table_;
    QLabel* count_;
    int added_ = 0;
};

}  // namespace tarnwick
