#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tarnwick {

// Calls done once the first frame of a widget has been painted, through the event loop, so that
// work the first frame does not need waits until it is on the screen. Goes with the widget.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget& widget, std::function<void()> done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> done_;
};

}  // namespace tarnwick
