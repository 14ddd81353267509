#pragma once

#include <QFont>
#include <optional>

#include "app/core/LanguageChoice.h"

namespace tarnwick {

// The font of the main dialog's controls for the chosen language, or nothing when no language is
// chosen (the dialog then keeps the default GUI font). Needs the application object.
std::optional<QFont> DialogFont(LanguageChoice::Font choice);

}  // namespace tarnwick
