#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <span>

#include "app/ControlIds.h"

namespace tarnwick {

class DialogUnits;

// One control of the main dialog, in dialog units, as the dialog template describes it.
struct ControlTemplate {
    enum class Kind {
        Static,
        RightStatic,
        CheckBox,
        GroupBox,
        List,
        Button,
        Radio,
        Edit,
        PathEdit
    };

    ControlId id;
    Kind kind;
    QRect units;              // x, y, width, height in dialog units
    const char16_t* text;     // caption (empty for edits, boxes and the list)
    const char16_t* purpose;  // accessible name where the caption does not say it
};

// The main dialog's controls in tab order.
std::span<const ControlTemplate> MainDialogControls();

// Makes the control entry describes on parent, where units place it, with its object name
// (ControlObjectName) and its accessible name.
QWidget* CreateControl(const ControlTemplate& entry, const DialogUnits& units, QWidget* parent);

// The dialog's client size in dialog units.
inline constexpr QSize kMainDialogUnits{420, 485};

// The object name a control with this id carries, so tests can find it.
QString ControlObjectName(ControlId id);
// The object name of the control entry describes: by its id, or, for the lines of text that have
// none, "instruction_N" by their place among them.
QString ControlObjectName(const ControlTemplate& entry);

// The control with this id among parent's children, or null.
template <typename W = QWidget>
W* FindControl(const QWidget& parent, ControlId id) {
    return parent.findChild<W*>(ControlObjectName(id));
}

}  // namespace tarnwick
