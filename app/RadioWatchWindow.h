#pragma once

#include <QWidget>

#include "request/FeatureSelection.h"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace tarnwick {

class RadioImport;
struct RadioEnd;

// A small window beside the main one for radios coming in: it reads each radio as it is plugged
// in, once, and every radio connected at a press of Read all. The features to ask for each radio
// it adds, a row for each radio seen (time, disk, model, serial, result), how many were added,
// Read all and Stop. Nothing in it is modal, so typing and Read in the main window go on
// meanwhile. Closing it stops watching, and radios read later are asked for no feature.
class RadioWatchWindow : public QWidget {
    Q_OBJECT
public:
    // Watches with radios, and shows each radio's end, until the window is closed.
    explicit RadioWatchWindow(RadioImport& radios, QWidget* parent = nullptr);
    ~RadioWatchWindow() override;

    // The object name of the box that asks for feature n: "feature_" and its column name.
    static QString FeatureBoxName(std::size_t n);

    int added() const { return added_; }
    // Shows the window beside window, kept on window's screen.
    void showBeside(const QWidget& window);
    // Shows what became of a radio: every radio of radios comes here.
    void addRow(const RadioEnd& end);

Q_SIGNALS:
    // Watching has ended: Stop, or the window was closed.
    void stopped();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onFeatureBox();

    RadioImport& radios_;
    QCheckBox* featureBoxes_[kFeatureCount] = {};
    QTableWidget* table_;
    QLabel* count_;
    int added_ = 0;
};

}  // namespace tarnwick
