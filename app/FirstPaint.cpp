/*
 * Watches a widget for its first Paint event and then queues done once.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace tarnwick {

FirstPaint::FirstPaint(QWidget& widget, std::function<void()> done)
    : QObject(&widget), done_(std::move(done)) {
    widget.installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // Removing the filter first keeps later paints from queuing done again.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, done_, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarnwick
