#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <memory>

#include "app/CTarnwickDlg.h"
#include "app/ControlTable.h"
#include "request/Request.h"
#include "support/ScriptedLink.h"
#include "support/ScriptedPrompts.h"

namespace tarnwick::test {

// A main dialog with scripted prompts, a scripted radio link (or the one given) and the shipped
// English texts, shown off screen.
struct DialogFixture {
    ScriptedPrompts prompts;
    ScriptedLink link;
    std::unique_ptr<CTarnwickDlg> dialog;

    // radios: where reading many radios looks for them.
    explicit DialogFixture(const QString& languageFile = EnglishLanguageFile(),
                           RadioLink* radioLink = nullptr, RadioSources radios = {});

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
    // Presses Read through its handler and waits until the link opener has answered: a read
    // runs, or it did not start. False when the opener never answered.
    bool read();
    // The serial column of every row.
    QStringList serials() const;
};

}  // namespace tarnwick::test
