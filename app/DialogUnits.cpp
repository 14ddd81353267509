/*
 * Derives per-font pixel bases and scales dialog-unit rectangles and sizes to pixels with integer
 * division.
 */
#include "app/DialogUnits.h"

#include <QFontMetrics>

namespace tarnwick {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halving and adding one rounds the 52-letter average. For example, if the letters span 312
    // pixels, 312/26 is 12 and (12+1)/2 is 6.
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QRect DialogUnits::toPixels(const QRect& units) const {
    return {units.x() * baseX_ / 4, units.y() * baseY_ / 8, units.width() * baseX_ / 4,
            units.height() * baseY_ / 8};
}

QSize DialogUnits::toPixels(const QSize& units) const {
    return {units.width() * baseX_ / 4, units.height() * baseY_ / 8};
}

}  // namespace tarnwick
