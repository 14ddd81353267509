#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <memory>
#include <optional>

#include "app/CTarnwickDlg.h"
#include "app/ControlTable.h"
#include "request/Request.h"
#include "support/FakeDisks.h"
#include "support/ScriptedLink.h"
#include "support/ScriptedPrompts.h"

namespace tarnwick::test {

// A main dialog with scripted prompts and the shipped English texts, shown off screen. Its radios
// are those given, or else one radio disk whose link is scripted (link), ticked by the test.
struct DialogFixture {
    ScriptedPrompts prompts;
    ScriptedLink link;
    FakeDisks disks;
    std::unique_ptr<CTarnwickDlg> dialog;

    explicit DialogFixture(const QString& languageFile = EnglishLanguageFile(),
                           std::optional<RadioSources> radios = std::nullopt);

    static QString EnglishLanguageFile();

    template <typename W = QWidget>
    W* control(ControlId id) const {
        W* widget = FindControl<W>(*dialog, id);
        Q_ASSERT(widget);
        return widget;
    }
    QCheckBox* box(int n) const;
    QTableView* list() const { return control<QTableView>(IDC_LIST); }

    // Types serial into both edits and presses Add.
    void add(const QString& serial, const QString& confirm);
    void add(const QString& serial) { add(serial, serial); }
    // Clicks the first row, then Ctrl+clicks the others, as a user would; with no rows, clicks
    // below them.
    void clickRows(std::initializer_list<int> rows);
    // Presses Read through its handler and waits until the radio's link has opened and the first
    // query is out, or the read has ended. False when it never came that far.
    bool read();
    // Waits until the link opener has answered, then, with the scripted link, gives the read the
    // tick on which it takes the answer. False when the opener never answered.
    bool finishOpening();
    // The serial column of every row.
    QStringList serials() const;

private:
    bool scripted_;
};

}  // namespace tarnwick::test
