#pragma once

#include <QDialog>
#include <QFont>
#include <QTimer>
#include <optional>

#include "app/ControlIds.h"
#include "app/core/Prompts.h"
#include "radio/LinkOpener.h"
#include "radio/RadioLink.h"
#include "radio/RadioRead.h"
#include "request/RequestListModel.h"
#include "request/RequestTable.h"
#include "requestfile/FileError.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QTableView;

namespace tarnwick {

// What the main dialog needs from the program around it.
struct DialogContext {
    Prompts& prompts;
    RadioLink& radioLink;
    QString languageFile;       // empty when no language is chosen
    std::optional<QFont> font;  // the process font; the default GUI font when unset
    QString messageCaption;     // caption of the fixed messages: the executable's name
};

// The main dialog: the request list, the feature boxes, the input of serial numbers, the request
// file and the radio read. Its handlers are thin: the logic lives in the core library.
class CTarnwickDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTarnwickDlg(DialogContext context, QWidget* parent = nullptr);
    ~CTarnwickDlg() override;

    const RequestTable& requestTable() const { return table_; }
    int currentIndex() const { return currentIndex_; }
    // True while the request holds records changed since it was last written or opened.
    bool hasUnsavedChanges() const { return unsaved_ && table_.count() > 0; }
    // True while a radio read runs on the timer.
    bool isReading() const { return readTimer_.isActive(); }
    // True from a press of Read until the radio link is open (or found missing).
    bool isOpeningLink() const { return openingLink_; }
    // Brings the window forward, restored if minimised (another copy was started).
    void bringForward();

    // Shows the table in the list and enables Add and Read while it has room.
    void Redisplay();

    // Handlers of the dialog's events.
    void OnAdd();
    void OnRead();
    void OnDelete();
    void OnDeleteAll();
    void OpenRequest();
    void GenerateRequest();
    void OnListClick();
    void OnFeatureBox();
    void OnManualMethod();
    void OnReadMethod();
    void OnConfirmLostFocus();
    void OnTimer(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void initDialog();
    void routeEvents();
    QString languageText(const char* section, const char* key) const;
    void showFixedMessage(const QString& text);
    void appendRecord(const SerialRecord& stored);
    void selectRow(int row);
    void ShowFeatures(const SerialRecord& stored);
    void StoreFeatures(const SerialRecord& stored, int index);
    void clearFeatureBoxes();
    void showFileError(FileError error, const QString& path);
    void setInputMethod(bool manual);
    // True when nothing unwritten would be lost, or the user agrees to lose it.
    bool confirmDiscard();
    bool isDuplicate(const SerialRecord& stored) const;
    void onLinkOpened(std::int32_t handle);
    void endRead(const RadioRead::Result& result);
    void takeRadioSerial(const RadioSerial& serial);
    void setReadEnabled(bool enabled);

    template <typename W = QWidget>
    W* control(ControlId id) const;

    DialogContext context_;
    RequestTable table_;
    RequestListModel model_{table_};
    RadioRead radioRead_;
    QTimer readTimer_;
    bool openingLink_ = false;
    // The row the feature boxes show and edit; -1 until a row is picked.
    int currentIndex_ = -1;
    bool unsaved_ = false;
    bool confirming_ = false;
    QTableView* list_ = nullptr;
    QLineEdit* serialEdit_ = nullptr;
    QLineEdit* confirmEdit_ = nullptr;
    QCheckBox* featureBoxes_[3] = {};
    // Last, so an open under way has ended before anything it reports to is gone.
    LinkOpener linkOpener_;
};

}  // namespace tarnwick
