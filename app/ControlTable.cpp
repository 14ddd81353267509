/*
 * Holds the main dialog's controls as one constant table, in dialog units and in tab order, and
 * turns each entry into a widget. CreateControl is the path from entry to widget: MakeWidget picks
 * the Qt class from the entry's kind, DialogUnits converts its rectangle to pixels,
 * ControlObjectName gives it the object name that FindControl looks up, and the accessible name
 * comes from the entry's purpose or, failing that, its caption. Lines of instruction text have no
 * id and are named by their place among themselves.
 */
#include "app/ControlTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>

#include "app/DialogUnits.h"
#include "app/RequestListView.h"
#include "request/FeatureNames.h"

namespace tarnwick {
namespace {

using K = ControlTemplate::Kind;

// The order here is the tab order. The nine unnumbered instruction lines come first, so they are
// named instruction_1 to instruction_9. Each feature check box has no caption of its own; the
// separate right-aligned label beside it shows the name, so the box takes that same name as its
// accessible name.
constexpr std::array kControls{
    ControlTemplate{
        kNoId, K::Static, {13, 2, 405, 9}, u"1. Select the desired Input Method.", nullptr},
    ControlTemplate{
        kNoId,
        K::Static,
        {13, 11, 405, 9},
        u"2. For Manual Input Method enter the Serial Number of the radio and click the "
        u"\"Add\" button to add it to the list.",
        nullptr},
    ControlTemplate{kNoId,
                    K::Static,
                    {13, 20, 405, 9},
                    u"3. For Read Input Method connect your radio to the PC using the Velmor "
                    u"Programming Cable. Wait for the PC to recognize the",
                    nullptr},
    ControlTemplate{
        kNoId, K::Static, {13, 29, 405, 9}, u"    cable and click the \"Read\" button.", nullptr},
    ControlTemplate{
        kNoId,
        K::Static,
        {13, 38, 405, 9},
        u"4. The serial number will appear in the Serial Number list section. Click on the "
        u"serial number you just added to select it.",
        nullptr},
    ControlTemplate{
        kNoId,
        K::Static,
        {13, 47, 405, 9},
        u"5. The available license features will become active for selection. Select the "
        u"feature you would like to request to be activated.",
        nullptr},
    ControlTemplate{kNoId,
                    K::Static,
                    {13, 56, 405, 9},
                    u"6. You can add more serial numbers to the same request. To do that, simply "
                    u"repeat steps 1 - 5.",
                    nullptr},
    ControlTemplate{kNoId,
                    K::Static,
                    {13, 65, 405, 9},
                    u"7. When done click the \"Generate File\" button.",
                    nullptr},
    ControlTemplate{
        kNoId,
        K::Static,
        {13, 74, 405, 9},
        u"8. Save the request file in a desired location on your PC and email it to your "
        u"Velmor Sales and Service Outlet.",
        nullptr},
    ControlTemplate{
        IDC_FEATURE1_LABEL, K::RightStatic, {13, 88, 80, 10}, kFeatureNames[0].label, nullptr},
    ControlTemplate{IDC_FEATURE1, K::CheckBox, {96, 88, 9, 10}, u"", kFeatureNames[0].label},
    ControlTemplate{
        IDC_FEATURE2_LABEL, K::RightStatic, {13, 98, 80, 10}, kFeatureNames[1].label, nullptr},
    ControlTemplate{IDC_FEATURE2, K::CheckBox, {96, 98, 9, 10}, u"", kFeatureNames[1].label},
    ControlTemplate{
        IDC_FEATURE3_LABEL, K::RightStatic, {13, 108, 80, 10}, kFeatureNames[2].label, nullptr},
    ControlTemplate{IDC_FEATURE3, K::CheckBox, {96, 108, 9, 10}, u"", kFeatureNames[2].label},
    ControlTemplate{
        IDC_INPUT_GROUP, K::GroupBox, {13, 138, 325, 26}, u"Serial Number Input Method", nullptr},
    ControlTemplate{IDC_LIST, K::List, {13, 208, 325, 252}, u"", u"Serial numbers of the request"},
    ControlTemplate{IDC_OPEN, K::Button, {346, 208, 65, 16}, u"Open", nullptr},
    ControlTemplate{IDC_ADD, K::Button, {346, 228, 65, 16}, u"Add", nullptr},
    ControlTemplate{IDC_READ, K::Button, {346, 246, 65, 16}, u"Read", nullptr},
    ControlTemplate{IDC_DELETE, K::Button, {346, 284, 65, 16}, u"Delete", nullptr},
    ControlTemplate{IDC_DELETE_ALL, K::Button, {346, 302, 65, 16}, u"Delete All", nullptr},
    ControlTemplate{IDC_GENERATE, K::Button, {346, 340, 65, 16}, u"Generate File", nullptr},
    ControlTemplate{IDC_MANUAL, K::Radio, {35, 149, 36, 10}, u"Manual", nullptr},
    ControlTemplate{IDC_READ_METHOD, K::Radio, {114, 149, 36, 10}, u"Read", nullptr},
    ControlTemplate{
        IDC_SERIAL_LABEL, K::RightStatic, {13, 172, 110, 10}, u"Serial Number", nullptr},
    ControlTemplate{
        IDC_CONFIRM_LABEL, K::RightStatic, {13, 190, 110, 10}, u"Confirm Serial Number", nullptr},
    ControlTemplate{IDC_SERIAL, K::Edit, {125, 170, 78, 14}, u"", u"Serial Number"},
    ControlTemplate{IDC_CONFIRM, K::Edit, {125, 188, 78, 14}, u"", u"Confirm Serial Number"},
    ControlTemplate{
        IDC_PATH, K::PathEdit, {13, 464, 402, 14}, u"", u"Path of the opened request file"},
};

}  // namespace

// The span views the constant table, which lives for the whole program.
std::span<const ControlTemplate> MainDialogControls() {
    return kControls;
}

QString ControlObjectName(ControlId id) {
    return QStringLiteral("control_%1").arg(int(id));
}

// entry must be an element of kControls: the count runs over the table from its start up to
// entry's own address.
QString ControlObjectName(const ControlTemplate& entry) {
    if (entry.id != kNoId) return ControlObjectName(entry.id);
    // Counts the id-less entries before this one. For example, the third instruction line has two
    // before it, so line is 2 and the name is "instruction_3".
    const auto line = std::count_if(kControls.data(), &entry,
                                    [](const ControlTemplate& e) { return e.id == kNoId; });
    return QStringLiteral("instruction_%1").arg(line + 1);
}

namespace {

// Only the text-showing kinds take the caption. Check boxes and edits are made without one, and
// the list is a RequestListView.
QWidget* MakeWidget(ControlTemplate::Kind kind, const QString& text, QWidget* parent) {
    switch (kind) {
        case ControlTemplate::Kind::Static:
            return new QLabel(text, parent);
        case ControlTemplate::Kind::RightStatic: {
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
            return label;
        }
        case ControlTemplate::Kind::CheckBox:
            return new QCheckBox(parent);
        case ControlTemplate::Kind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlTemplate::Kind::List:
            return new RequestListView(parent);
        case ControlTemplate::Kind::Button:
            return new QPushButton(text, parent);
        case ControlTemplate::Kind::Radio:
            return new QRadioButton(text, parent);
        case ControlTemplate::Kind::Edit:
            return new QLineEdit(parent);
        // Shows the path of the opened request file, which the user reads but does not type.
        case ControlTemplate::Kind::PathEdit: {
            auto* edit = new QLineEdit(parent);
            edit->setReadOnly(true);
            return edit;
        }
    }
    return nullptr;
}

}  // namespace

// Every entry whose caption is empty has a purpose in the table, so every control ends up with a
// non-empty accessible name.
QWidget* CreateControl(const ControlTemplate& entry, const DialogUnits& units, QWidget* parent) {
    const QString text = QString::fromUtf16(entry.text);
    QWidget* widget = MakeWidget(entry.kind, text, parent);
    widget->setGeometry(units.toPixels(entry.units));
    widget->setObjectName(ControlObjectName(entry));
    // Falls back to the caption: the Open button is named "Open", while the serial edit, which has
    // no caption, is named "Serial Number".
    widget->setAccessibleName(entry.purpose ? QString::fromUtf16(entry.purpose) : text);
    return widget;
}

}  // namespace tarnwick
