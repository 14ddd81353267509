// Every button of the dialog pressed as a user presses it, so a connection that is missing or
// goes to the wrong handler shows here (the other dialog tests mostly call handlers directly).
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "gui/support/DialogFixture.h"
#include "request/FeatureSelection.h"

using namespace tarnwick;
using namespace tarnwick::test;

// Qt Test class whose one slot presses each button in turn through a table of cases.
class ButtonWiringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyButtonReachesItsHandler();
};

void ButtonWiringTest::everyButtonReachesItsHandler() {
    // Fails first if the button is disabled, naming it by its object name, then sends a left click
    // at its centre, so a disabled or hidden connection cannot pass by doing nothing.
    const auto click = [](DialogFixture& f, ControlId id) {
        auto* button = f.control<QAbstractButton>(id);
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    // Feature slot n of the first record in the request table; each feature case adds only one
    // serial, so this is the row just ticked.
    const auto tickedSlot = [](DialogFixture& f, std::size_t n) {
        return FeatureSlotsOf(f.dialog->requestTable().records().front())[n];
    };
    // Each case has a name for the failure message, the button to press, setup that brings the
    // dialog to where that button can act, and a check that its handler's effect showed.
    const struct {
        const char* name;
        ControlId id;
        std::function<void(DialogFixture&)> before;
        std::function<bool(DialogFixture&)> reached;
    } cases[] = {
        {"Add", IDC_ADD,
         [](DialogFixture& f) {
             // Serial and confirmation agree, so Add accepts and the list ends as exactly W1.
             f.control<QLineEdit>(IDC_SERIAL)->setText("W1");
             f.control<QLineEdit>(IDC_CONFIRM)->setText("W1");
         },
         [](DialogFixture& f) { return f.serials() == QStringList{"W1"}; }},
        {"Read", IDC_READ, [&](DialogFixture& f) { click(f, IDC_READ_METHOD); },
         [](DialogFixture& f) {
             // Read stays off until Read method is chosen in setup; pressing it must leave an
             // opening that finishes, a reading dialog and exactly one enumeration on the
             // fixture's link.
             return f.finishOpening() && f.dialog->isReading() && f.link.enums == 1;
         }},
        {"Delete", IDC_DELETE,
         [](DialogFixture& f) {
             f.add("A");
             f.add("B");
             // Selecting row 1 (B) leaves only A after Delete.
             f.clickRows({1});
         },
         [](DialogFixture& f) { return f.serials() == QStringList{"A"}; }},
        {"Delete All", IDC_DELETE_ALL, [](DialogFixture& f) { f.add("A"); },
         [](DialogFixture& f) {
             // Delete All asks first: exactly one prompt, and it is a question, yet the list ends
             // empty.
             return f.serials().isEmpty() && f.prompts.shown.size() == 1 &&
                    f.prompts.shown[0].question;
         }},
        {"Open", IDC_OPEN, [](DialogFixture&) {},
         [](DialogFixture& f) {
             // Open and Generate File both open one file dialog; only Generate File suggests a
             // name, Licence.
             return f.prompts.fileDialogs.size() == 1 &&
                    f.prompts.fileDialogs[0].initialName.isEmpty();
         }},
        {"Generate File", IDC_GENERATE, [](DialogFixture&) {},
         [](DialogFixture& f) {
             return f.prompts.fileDialogs.size() == 1 &&
                    f.prompts.fileDialogs[0].initialName == "Licence";
         }},
        {"Manual", IDC_MANUAL, [&](DialogFixture& f) { click(f, IDC_READ_METHOD); },
         [](DialogFixture& f) {
             // Manual, pressed after Read method, turns the serial edit back on and Read off; the
             // Read method case checks the reverse.
             return f.control(IDC_SERIAL)->isEnabled() && !f.control(IDC_READ)->isEnabled();
         }},
        {"Read method", IDC_READ_METHOD, [](DialogFixture&) {},
         [](DialogFixture& f) {
             return !f.control(IDC_SERIAL)->isEnabled() && f.control(IDC_READ)->isEnabled();
         }},
        {"feature 1", IDC_FEATURE1,
         [](DialogFixture& f) {
             // The feature boxes act on the picked row, so one serial is added and selected before
             // the box is clicked.
             f.add("A");
             f.clickRows({0});
         },
         [&](DialogFixture& f) { return tickedSlot(f, 0) == FeatureAskedFor(0); }},
        {"feature 2", IDC_FEATURE2,
         [](DialogFixture& f) {
             f.add("A");
             f.clickRows({0});
         },
         [&](DialogFixture& f) { return tickedSlot(f, 1) == FeatureAskedFor(1); }},
        {"feature 3", IDC_FEATURE3,
         [](DialogFixture& f) {
             f.add("A");
             f.clickRows({0});
         },
         [&](DialogFixture& f) { return tickedSlot(f, 2) == FeatureAskedFor(2); }},
    };
    // A fresh fixture for every case, so no case depends on what an earlier one left.
    for (const auto& c : cases) {
        DialogFixture f;
        c.before(f);
        click(f, c.id);
        QVERIFY2(c.reached(f), c.name);
    }
}

QTEST_MAIN(ButtonWiringTest)
#include "button_wiring_test.moc"
