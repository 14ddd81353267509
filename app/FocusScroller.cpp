#include "app/FocusScroller.h"

#include <QFocusEvent>
#include <QScrollArea>

namespace tarnwick {

FocusScroller::FocusScroller(QScrollArea& area) : QObject(&area), area_(area) {
    for (QWidget* control : area.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
}

bool FocusScroller::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            break;
        default:  // the mouse, or the window coming back
            return false;
    }
    // The whole control: the area's own ensureWidgetVisible shows only an edit's text cursor.
    constexpr int kMargin = 4;
    const auto* control = static_cast<QWidget*>(watched);
    const QPoint centre = control->mapTo(area_.widget(), control->rect().center());
    area_.ensureVisible(centre.x(), centre.y(), control->width() / 2 + kMargin,
                        control->height() / 2 + kMargin);
    return false;
}

}  // namespace tarnwick
