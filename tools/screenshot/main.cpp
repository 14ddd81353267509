// tarnwick-screenshot WINDOW.png WATCH-WINDOW.png: renders the real main dialog off screen, as a
// user would see it with a few radios entered and a feature ticked (docs/screenshot.png), and the
// window that reads radios as they are connected, after a few, a feature asked for them all
// (docs/watch-window.png).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/CTarnwickDlg.h"
#include "app/ControlTable.h"
#include "app/DialogFont.h"
#include "app/RadioWatchWindow.h"
#include "app/WidgetPrompts.h"
#include "app/core/LanguageChoice.h"
#include "radioimport/RadioImport.h"

using namespace tarnwick;

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("Usage: tarnwick-screenshot WINDOW.png WATCH-WINDOW.png\n", stderr);
        return 2;
    }
    // A screen with room for the whole window: the offscreen platform's own is smaller, and the
    // window would scroll.
    QTemporaryFile screen;
    if (!screen.open() ||
        screen.write(R"({"screens": [{"name": "screenshot", "x": 0, "y": 0, "width": 1920, )"
                     R"("height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <
            0 ||
        !screen.flush()) {
        std::fputs("tarnwick-screenshot: cannot write the screen's description\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    QApplication application(argc, argv);

    // The English texts and font beside the program, as Tarnwick itself chooses them.
    const LanguageChoice english{
        LocateRuntimeFile(QStringLiteral("english.lang"), {QCoreApplication::applicationDirPath()}),
        LanguageChoice::Font::Arial};
    WidgetPrompts prompts;
    CTarnwickDlg dialog(DialogContext{prompts, english.languageFile, DialogFont(english.font),
                                      QStringLiteral("Tarnwick")});
    dialog.show();
    // Drawn as the window in use, with its selection in the active colours.
    dialog.activateWindow();

    for (const char* serial : {"TW00418825", "TW00418826", "TW00418830", "TW00419102"}) {
        FindControl<QLineEdit>(dialog, IDC_SERIAL)->setText(QString::fromLatin1(serial));
        FindControl<QLineEdit>(dialog, IDC_CONFIRM)->setText(QString::fromLatin1(serial));
        dialog.onAdd();
    }
    FindControl<QLineEdit>(dialog, IDC_SERIAL)->clear();
    FindControl<QLineEdit>(dialog, IDC_CONFIRM)->clear();
    // The second radio picked and a feature ticked for it; picked again, as the list shows a
    // change of features without a selection.
    auto* list = FindControl<QTableView>(dialog, IDC_LIST);
    list->selectRow(1);
    dialog.onListClick();
    FindControl<QCheckBox>(dialog, IDC_FEATURE2)->click();
    list->selectRow(1);
    dialog.onListClick();
    QApplication::processEvents();

    if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tarnwick-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }

    // The window that reads radios as they are connected, after a few: it watches an empty
    // folder, so that no disk of this computer is looked at.
    const QTemporaryDir nowhere;
    const std::string empty = QFile::encodeName(nowhere.path()).toStdString();
    RadioImport radios(nullptr, RadioSources{{}, DiskPlaces{empty, empty, empty}});
    RadioWatchWindow watch(radios);
    watch.show();
    // A dealer's box of radios that all want one feature.
    watch.findChild<QCheckBox*>(RadioWatchWindow::FeatureBoxName(1))->setChecked(true);
    // A radio read, and what the request made of its serial.
    const auto radio = [](const char* disk, std::string model, std::string_view serial,
                          RadioEnd::Result result) {
        return RadioEnd{disk, std::move(model),
                        RadioSerial(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()),
                                              serial.size())),
                        result};
    };
    using enum Request::AddResult;
    for (const RadioEnd& end : {
             radio("/dev/sdb", "TOLVEK", "TW00419230", Added),
             radio("/dev/sdc", "GARNEL", "TW00419231", Added),
             radio("/dev/sdd", "TOLVEK", "TW00418826", Duplicate),
             RadioEnd{"/dev/sde"},
             radio("/dev/sdb", "FELDRAN", "TW00419232", Added),
         }) {
        watch.addRow(end);
    }
    QApplication::processEvents();
    if (!watch.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "tarnwick-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
