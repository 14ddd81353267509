#include "app/DialogFont.h"

#include <QApplication>

namespace tarnwick {
namespace {

// The dialog's boxes are laid out for Latin text this size and no wider.
constexpr int kLatinFontPixels = 11;

}  // namespace

std::optional<QFont> DialogFont(LanguageChoice::Font choice) {
    QFont font = QApplication::font();
    switch (choice) {
        case LanguageChoice::Font::Arial:
            font.setFamily(QStringLiteral("Arial"));
            break;
        case LanguageChoice::Font::ArialThenGui:
            // The instructions are English in Chinese too and need Arial's widths as well; the
            // default GUI face, whose Latin letters may run past the boxes, still draws the
            // Chinese glyphs that Arial lacks.
            font.setFamilies({QStringLiteral("Arial"), font.family()});
            break;
        case LanguageChoice::Font::Unset:
            return std::nullopt;
    }
    font.setPixelSize(kLatinFontPixels);
    return font;
}

}  // namespace tarnwick
