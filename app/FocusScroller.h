#pragma once

#include <QObject>

class QScrollArea;

namespace tarnwick {

// Scrolls a control into view whole when the keyboard (Tab, Backtab, a mnemonic or shortcut) or
// the program gives it the focus. A click never scrolls: the control is already where the user
// clicked, and scrolling between press and release would land the release somewhere else.
class FocusScroller : public QObject {
public:
    // Follows the focus of each control on the area's widget; owned by the area.
    explicit FocusScroller(QScrollArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea& area_;
};

}  // namespace tarnwick
