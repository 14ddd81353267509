#pragma once

#include <QByteArrayView>
#include <QDialog>
#include <QFont>
#include <memory>
#include <optional>

#include "app/ControlIds.h"
#include "radioimport/RadioSources.h"
#include "request/SerialRecord.h"
#include "requestfile/RequestDocument.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QScrollArea;

namespace tarnwick {

class Prompts;
class RadioImport;
class Request;
class RequestListModel;
class RequestListView;
class RadioWatchWindow;
class RequestTable;
struct RadioEnd;
struct RadioImportReport;
enum class FileError;

// What the main dialog needs from the program around it.
struct DialogContext {
    Prompts& prompts;
    QString languageFile;       // empty when no language is chosen
    std::optional<QFont> font;  // the process font; the default GUI font when unset
    QString messageCaption;     // caption of the fixed messages: the executable's name
    // Where radios are read from, by Read and by the reads of many: the disk named in the
    // settings, else every USB disk under the places.
    RadioSources radios = {};
};

// The main dialog: the request list, the feature boxes, the input of serial numbers, the request
// file and the radio read. It builds its controls and routes their events to handlers that call
// the request document, serial lists and radio import (Read included) for everything else.
// Its C-prefixed name follows the dialog framework's convention (docs/design.md, Names).
class CTarnwickDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTarnwickDlg(DialogContext context, QWidget* parent = nullptr);
    ~CTarnwickDlg() override;

    const Request& request() const;
    const RequestTable& requestTable() const;
    int currentIndex() const { return currentIndex_; }
    // True while the request holds records changed since it was last written or opened.
    bool hasUnsavedChanges() const;
    // True from a press of Read until the read has ended.
    bool isReading() const;
    // True from a press of Read until the radio's link is open (or no radio was found).
    bool isOpeningLink() const;
    // Brings the window forward, restored if minimised (another copy was started).
    void bringForward();

    // Shows the table in the list and enables Add and Read while it has room.
    void Redisplay();

    // The path of the request file last opened, as the window shows it; empty before the first.
    QString openedPath() const;

    // Handlers of the dialog's events.
    void onAdd();
    void onRead();
    void onDelete();
    void onDeleteAll();
    // Asks for a request file, then loads it.
    void OpenRequest();
    // Loads the request file at path, chosen by the user or come from outside (the command line,
    // another start, a drop): the same checks, and the same question before it replaces
    // unwritten changes.
    void loadRequestFile(const QString& path);
    void GenerateRequest();
    // Serial lists (seriallist/ListFormat.h): an import adds each serial of a list as Add would,
    // then shows a summary; an export writes the request's records as a list.
    void chooseListToImport();
    void importListFile(const QString& path);
    // Asks for a file name, then exports the list there.
    void exportList();
    void onListClick();
    void onFeatureBox();
    void onManualMethod();
    void onReadMethod();
    void onConfirmLostFocus();
    // One tick of the running radio read, where the radios' clock is the caller's
    // (RadioSources::clock).
    void onReadTick();
    // Reads every radio connected now, all at once, with the features the watch window asks for
    // while it is open, then sums up.
    void readAllRadios();
    // Opens or closes the window that reads each radio as it is connected.
    void setWatchingRadios(bool watching);
    // The window of setWatchingRadios, while it is open.
    RadioWatchWindow* radioWatchWindow() const { return watchWindow_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    // Sizes the window to the dialog, or to what of it the screen has room for.
    void fitToScreen();
    void initDialog();
    void routeEvents();
    QString languageText(const char* section, const char* key) const;
    void showFixedMessage(const QString& text);
    void selectRow(int row);
    void ShowFeatures(const SerialRecord& stored);
    void StoreFeatures(int index);
    void clearFeatureBoxes();
    void showFileError(FileError error, const QString& path);
    // False, after saying so, when path came from a file dialog or a drop with bytes of its name
    // lost (files/FileName.h): it could name another file.
    bool namesItsFile(const QString& path);
    void importListText(QByteArrayView list);
    void pasteList();
    void setInputMethod(bool manual);
    // True when nothing unwritten would be lost, or the user agrees to lose it.
    bool confirmDiscard();
    // Enables Add and Read, and the input methods, while the request has room.
    void enableInputs();
    RadioImport& radios();
    void onRadioRead(const RadioImportReport& report);
    void tellRadioEnd(const RadioEnd& end);
    void showNoRadio(const QString& details);
    void onAllRadiosRead(const RadioImportReport& report);
    void setReadEnabled(bool enabled);

    template <typename W = QWidget>
    W* control(ControlId id) const;

    DialogContext context_;
    RequestDocument document_;
    // The document's request, which every handler edits.
    Request& request_;
    std::unique_ptr<RequestListModel> model_;
    // The read of Read's press, made anew by each press; none before the first.
    std::unique_ptr<RadioImport> singleRead_;
    // The row the feature boxes show and edit; -1 until a row is picked.
    int currentIndex_ = -1;
    bool confirming_ = false;
    QScrollArea* scrollArea_ = nullptr;
    RequestListView* list_ = nullptr;
    QLineEdit* serialEdit_ = nullptr;
    QLineEdit* confirmEdit_ = nullptr;
    QCheckBox* featureBoxes_[3] = {};
    // Radios coming in, by Read all or the watch window: made on first use.
    std::unique_ptr<RadioImport> radios_;
    QAction* watchAction_ = nullptr;
    RadioWatchWindow* watchWindow_ = nullptr;
};

}  // namespace tarnwick
