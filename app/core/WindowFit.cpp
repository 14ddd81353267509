#include "app/core/WindowFit.h"

#include <algorithm>

namespace tarnwick {

WindowFit FitWindow(QSize contentSize, QSize available, int scrollBarExtent) {
    // A scroll bar for one direction takes room from the other, which may then need one too:
    // settled after at most three rounds.
    WindowFit fit;
    for (;;) {
        const int vertical = fit.verticalBar ? scrollBarExtent : 0;
        const int horizontal = fit.horizontalBar ? scrollBarExtent : 0;
        fit.size = QSize(std::min(contentSize.width() + vertical, available.width()),
                         std::min(contentSize.height() + horizontal, available.height()));
        const bool needsHorizontal = contentSize.width() > fit.size.width() - vertical;
        const bool needsVertical = contentSize.height() > fit.size.height() - horizontal;
        if (needsHorizontal == fit.horizontalBar && needsVertical == fit.verticalBar) return fit;
        fit.horizontalBar = fit.horizontalBar || needsHorizontal;
        fit.verticalBar = fit.verticalBar || needsVertical;
    }
}

}  // namespace tarnwick
