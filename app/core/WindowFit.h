#pragma once

#include <QSize>

namespace tarnwick {

// A window whose content scrolls inside it: its size, and the scroll bars it needs.
struct WindowFit {
    QSize size;
    bool horizontalBar = false;
    bool verticalBar = false;

    bool operator==(const WindowFit&) const = default;
};

// The window for content of contentSize on a screen area of available: the content's own size
// where it fits, else as much as fits, with the scroll bars (scrollBarExtent wide) that the cut-off
// content then needs.
WindowFit FitWindow(QSize contentSize, QSize available, int scrollBarExtent);

}  // namespace tarnwick
