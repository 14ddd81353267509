#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace tarnwick {

// Maps dialog units to pixels the way dialog templates are laid out: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect toPixels(const QRect& units) const;
    QSize toPixels(const QSize& units) const;

private:
    int baseX_;
    int baseY_;
};

}  // namespace tarnwick
