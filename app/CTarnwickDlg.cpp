#include "app/CTarnwickDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "app/CAboutDlg.h"
#include "app/ControlTable.h"
#include "app/DialogUnits.h"
#include "app/FirstPaint.h"
#include "app/FocusScroller.h"
#include "app/RadioWatchWindow.h"
#include "app/RequestListView.h"
#include "app/core/IniLookup.h"
#include "app/core/Prompts.h"
#include "app/core/WindowFit.h"
#include "files/FileName.h"
#include "radioimport/RadioImport.h"
#include "request/FeatureSelection.h"
#include "request/Request.h"
#include "request/RequestListModel.h"
#include "request/SerialEncoding.h"
#include "requestfile/RequestFileIo.h"
#include "seriallist/ListExport.h"
#include "seriallist/ListFile.h"
#include "seriallist/ListFormat.h"
#include "seriallist/ListImport.h"

namespace tarnwick {
namespace {

constexpr int kSerialEditLimit = 16;

const QString kSerialsDiffer =
    QStringLiteral("The serial number is different, please input again!");
const QString kSerialEmpty = QStringLiteral("The serial number is empty!");
const QString kSerialExists = QStringLiteral("The serial number already exist!");
const QString kSerialTooLong = QStringLiteral(
    "The serial number is longer than the 16 bytes a request can hold for it. It was not added.");
const QString kSerialNotRepresentable =
    QStringLiteral("The serial number holds %1. It was not added.")
        .arg(SerialEncodingErrorText(SerialEncodingError::NotRepresentable));
const QString kTableFullAfterRead = QStringLiteral(
    "The request already holds 1000 serial numbers. The serial number read from the radio was not "
    "added.");
const QString kRadioNotRead = QStringLiteral("The serial number was not read from the radio.");
const QString kDiscardChanges = QStringLiteral(
    "The request has changes that are not written to a request file yet. Discard them?");
// Caption of the boxes whose texts come from the language file.
const QString kLanguageBoxCaption = QStringLiteral("ZOR Halvard");
const QString kDeleteAllCaption = QStringLiteral("Application");

const Prompts::FileDialog kOpenDialog{QStringLiteral("Licence file(*.sac)"), QStringLiteral("sac"),
                                      QString()};
const Prompts::FileDialog kSaveDialog{QStringLiteral("Licence file(*.sac)"), QStringLiteral("sac"),
                                      QStringLiteral("Licence")};
const QString kListFilter = QStringLiteral("Serial list (*.csv *.txt)");
const Prompts::FileDialog kListOpenDialog{kListFilter, QStringLiteral("csv"), QString()};
const Prompts::FileDialog kListSaveDialog{kListFilter, QStringLiteral("csv"),
                                          QStringLiteral("Serials")};

constexpr ControlId kFeatureBoxIds[kFeatureCount] = {IDC_FEATURE1, IDC_FEATURE2, IDC_FEATURE3};
}  // namespace

CTarnwickDlg::CTarnwickDlg(DialogContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(std::move(context)),
      request_(document_.request()),
      model_(std::make_unique<RequestListModel>(request_)) {
    createControls();
    routeEvents();
    initDialog();
    // The window icon waits for the first frame: looking through the desktop's icon theme costs
    // about a quarter of the start-up. The desktop's icon where its theme has it, so the window
    // matches the menu entry.
    new FirstPaint(*scrollArea_->widget(), [this] {
        setWindowIcon(QIcon::fromTheme(QStringLiteral(TARNWICK_APP_ID),
                                       QIcon(QStringLiteral(":/tarnwick.xpm"))));
    });
}

CTarnwickDlg::~CTarnwickDlg() {
    // Its reads hand their radios to this dialog's request.
    delete watchWindow_;
}

const Request& CTarnwickDlg::request() const {
    return request_;
}

const RequestTable& CTarnwickDlg::requestTable() const {
    return request_.table();
}

bool CTarnwickDlg::hasUnsavedChanges() const {
    return document_.hasUnsavedChanges();
}

template <typename W>
W* CTarnwickDlg::control(ControlId id) const {
    return FindControl<W>(*this, id);
}

void CTarnwickDlg::createControls() {
    setObjectName(QStringLiteral("tarnwick"));
    const DialogUnits units(QFont(QStringLiteral(u"宋体"), 9));
    // The controls lie on a surface of the dialog's full size, which scrolls inside the window
    // where the screen is smaller (fitToScreen).
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // Neither the area nor its surface is a control: a click on empty space or a Tab never
    // stops there, and the focus stays where it was.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->viewport()->setFocusPolicy(Qt::NoFocus);
    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("surface"));
    surface->setFixedSize(units.toPixels(kMainDialogUnits));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
    // Created in tab order, so the focus chain is the table's order.
    for (const ControlTemplate& entry : MainDialogControls()) CreateControl(entry, units, surface);
    const QFont font = context_.font.value_or(QApplication::font());
    for (QWidget* child : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(font);
    scrollArea_->setWidget(surface);
    new FocusScroller(*scrollArea_);
    fitToScreen();
    list_ = control<RequestListView>(IDC_LIST);
    serialEdit_ = control<QLineEdit>(IDC_SERIAL);
    confirmEdit_ = control<QLineEdit>(IDC_CONFIRM);
    for (std::size_t n = 0; n < kFeatureCount; ++n)
        featureBoxes_[n] = control<QCheckBox>(kFeatureBoxIds[n]);
    // Before the dialog's own connections to the model: the view resets its selection first.
    list_->showRequests(model_.get());
}

void CTarnwickDlg::routeEvents() {
    const auto onClick = [this](ControlId id, void (CTarnwickDlg::*handler)()) {
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_ADD, &CTarnwickDlg::onAdd);
    onClick(IDC_READ, &CTarnwickDlg::onRead);
    onClick(IDC_DELETE, &CTarnwickDlg::onDelete);
    onClick(IDC_DELETE_ALL, &CTarnwickDlg::onDeleteAll);
    onClick(IDC_OPEN, &CTarnwickDlg::OpenRequest);
    onClick(IDC_GENERATE, &CTarnwickDlg::GenerateRequest);
    for (ControlId id : kFeatureBoxIds) onClick(id, &CTarnwickDlg::onFeatureBox);
    onClick(IDC_MANUAL, &CTarnwickDlg::onManualMethod);
    onClick(IDC_READ_METHOD, &CTarnwickDlg::onReadMethod);
    confirmEdit_->installEventFilter(this);
    // Emitted once the view has updated its selection for the click.
    connect(list_, &QAbstractItemView::clicked, this, &CTarnwickDlg::onListClick);
    connect(list_, &RequestListView::rowsPickedByKeyboard, this, &CTarnwickDlg::onListClick);
    connect(list_, &RequestListView::pasteRequested, this, &CTarnwickDlg::pasteList);
    // A redisplay selects no row, but the keys go on from the row the boxes show.
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (currentIndex_ >= 0 && currentIndex_ < model_->rowCount())
            list_->selectionModel()->setCurrentIndex(model_->index(currentIndex_, 0),
                                                     QItemSelectionModel::NoUpdate);
    });
    // Enter in either serial edit adds, as typing, Tab, typing, Enter should.
    for (QLineEdit* edit : {serialEdit_, confirmEdit_}) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (control(IDC_ADD)->isEnabled()) onAdd();
        });
    }
    connect(&request_, &Request::changed, this, &CTarnwickDlg::enableInputs);
}

void CTarnwickDlg::initDialog() {
    // The window menu cannot take items on every platform; the dialog surface's context menu
    // can. Its shortcuts work wherever the focus is in the window.
    const auto addMenuItem = [this](const QString& name, const QString& text,
                                    const QKeySequence& shortcut, void (CTarnwickDlg::*handler)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    addMenuItem(QStringLiteral("importList"), QStringLiteral(u"Import serial numbers…"),
                QKeySequence(Qt::CTRL | Qt::Key_I), &CTarnwickDlg::chooseListToImport);
    addMenuItem(QStringLiteral("exportList"), QStringLiteral(u"Export list…"),
                QKeySequence(Qt::CTRL | Qt::Key_E), &CTarnwickDlg::exportList);
    addMenuItem(QStringLiteral("readAllRadios"), QStringLiteral("Read all connected radios"),
                QKeySequence(Qt::CTRL | Qt::Key_R), &CTarnwickDlg::readAllRadios);
    watchAction_ = new QAction(QStringLiteral("Read radios as they are connected"), this);
    watchAction_->setObjectName(QStringLiteral("watchRadios"));
    watchAction_->setCheckable(true);
    connect(watchAction_, &QAction::toggled, this, &CTarnwickDlg::setWatchingRadios);
    addAction(watchAction_);
    auto* separator = new QAction(this);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setSeparator(true);
    addAction(separator);
    auto* about = new QAction(AboutMenuText(), this);
    about->setObjectName(QStringLiteral("about"));
    connect(about, &QAction::triggered, this, [this] { CAboutDlg(this).exec(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true);

    control<QRadioButton>(IDC_MANUAL)->setChecked(true);
    setInputMethod(true);
    serialEdit_->setMaxLength(kSerialEditLimit);
    confirmEdit_->setMaxLength(kSerialEditLimit);

    model_->setHeaders(languageText("License", "L0001"), languageText("License", "L0021"));
    setWindowTitle(languageText("License", "L0013"));

    clearFeatureBoxes();
}

QString CTarnwickDlg::languageText(const char* section, const char* key) const {
    return LookUpText(QLatin1String(section), QLatin1String(key), context_.languageFile);
}

void CTarnwickDlg::showFixedMessage(const QString& text) {
    context_.prompts.message(text, context_.messageCaption, Prompts::Icon::Exclamation);
}

void CTarnwickDlg::bringForward() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // A message box or file dialog of this window comes forward with it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// ---- Input of serial numbers ------------------------------------------------------------------

void CTarnwickDlg::setInputMethod(bool manual) {
    serialEdit_->setEnabled(manual);
    confirmEdit_->setEnabled(manual);
    control(IDC_ADD)->setEnabled(manual);
    setReadEnabled(!manual);
}

void CTarnwickDlg::onManualMethod() {
    if (control<QRadioButton>(IDC_MANUAL)->isChecked()) setInputMethod(true);
}

void CTarnwickDlg::onReadMethod() {
    if (control<QRadioButton>(IDC_READ_METHOD)->isChecked()) setInputMethod(false);
}

void CTarnwickDlg::onConfirmLostFocus() {
    if (serialEdit_->text() != confirmEdit_->text()) showFixedMessage(kSerialsDiffer);
}

void CTarnwickDlg::onAdd() {
    const QString serial = serialEdit_->text();
    if (serial != confirmEdit_->text()) return showFixedMessage(kSerialsDiffer);
    if (serial.isEmpty()) return showFixedMessage(kSerialEmpty);
    const auto encoded = EncodeSerial(serial);
    if (const auto* error = std::get_if<SerialEncodingError>(&encoded))
        return showFixedMessage(*error == SerialEncodingError::TooLong ? kSerialTooLong
                                                                       : kSerialNotRepresentable);
    // Add is disabled while the request is full, so only a duplicate is refused here.
    if (request_.add(std::get<SerialBytes>(encoded).bytes()) == Request::AddResult::Duplicate)
        showFixedMessage(kSerialExists);
}

// ---- The list ---------------------------------------------------------------------------------

void CTarnwickDlg::Redisplay() {
    model_->redisplay();
    enableInputs();
}

void CTarnwickDlg::enableInputs() {
    const bool room = !request_.full();
    for (ControlId id : {IDC_ADD, IDC_MANUAL, IDC_READ_METHOD}) control(id)->setEnabled(room);
    setReadEnabled(room);
}

void CTarnwickDlg::selectRow(int row) {
    list_->selectionModel()->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CTarnwickDlg::onListClick() {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int first = std::min_element(rows.begin(), rows.end(), [](auto& a, auto& b) {
                          return a.row() < b.row();
                      })->row();
    currentIndex_ = first;
    selectRow(first);
    ShowFeatures(request_.table().slots()[first]);
}

void CTarnwickDlg::onDelete() {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (model_->rowCount() == 0 || request_.count() == 0 || rows.isEmpty()) return;
    const int last = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) {
                         return a.row() < b.row();
                     })->row();
    request_.remove(last);
    if (currentIndex_ == request_.count()) --currentIndex_;
    // The current index can point outside the table (no row picked yet, or an Open of an empty
    // request kept an old one): then no row is shown in the boxes.
    if (currentIndex_ < 0 || currentIndex_ >= request_.count()) return clearFeatureBoxes();
    selectRow(currentIndex_);
    list_->scrollTo(model_->index(currentIndex_, 0), QAbstractItemView::EnsureVisible);
    ShowFeatures(request_.table().slots()[currentIndex_]);
}

void CTarnwickDlg::onDeleteAll() {
    if (model_->rowCount() == 0 || request_.count() == 0) return;
    if (!context_.prompts.askOkCancel(languageText("MessageBox", "M052"), kDeleteAllCaption,
                                      Prompts::Icon::Question))
        return;
    request_.clear();
    currentIndex_ = 0;
    list_->scrollToTop();
    clearFeatureBoxes();
}

// ---- Feature boxes ----------------------------------------------------------------------------

void CTarnwickDlg::clearFeatureBoxes() {
    for (QCheckBox* box : featureBoxes_) {
        box->setEnabled(false);
        box->setChecked(false);
    }
}

void CTarnwickDlg::ShowFeatures(const SerialRecord& stored) {
    const auto states = FeatureBoxStates(stored);
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        if (!states[n]) continue;
        featureBoxes_[n]->setEnabled(states[n]->enabled);
        featureBoxes_[n]->setChecked(states[n]->checked);
    }
}

void CTarnwickDlg::StoreFeatures(int index) {
    std::array<bool, kFeatureCount> checked{};
    for (std::size_t n = 0; n < kFeatureCount; ++n)
        checked[n] = featureBoxes_[n]->checkState() != Qt::Unchecked;
    request_.setFeatures(index, checked);
}

void CTarnwickDlg::onFeatureBox() {
    if (currentIndex_ < 0 || currentIndex_ >= kRequestCapacity) return;
    StoreFeatures(currentIndex_);
}

// ---- Request file ---------------------------------------------------------------------------

void CTarnwickDlg::GenerateRequest() {
    const QString path = context_.prompts.saveFileName(kSaveDialog);
    if (path.isEmpty() || !namesItsFile(path)) return;
    // Written once the dialog has closed: a radio read may have appended a record meanwhile.
    if (const FileError error = document_.saveAs(path); error != FileError::None)
        showFileError(error, path);
}

void CTarnwickDlg::OpenRequest() {
    const QString path = context_.prompts.openFileName(kOpenDialog);
    if (!path.isEmpty() && namesItsFile(path)) loadRequestFile(path);
}

QString CTarnwickDlg::openedPath() const {
    return document_.openedPath();
}

void CTarnwickDlg::loadRequestFile(const QString& path) {
    const RequestFileRead read = ReadRequestFile(path);
    switch (read.outcome) {
        case RequestFileRead::Outcome::Failed:
            return showFileError(read.error, path);
        case RequestFileRead::Outcome::Rejected:
            return context_.prompts.message(languageText("MessageBox", "M018"), kLanguageBoxCaption,
                                            Prompts::Icon::Exclamation);
        case RequestFileRead::Outcome::Accepted:
            break;
    }
    if (!confirmDiscard()) return;
    document_.open(read.table, path);
    control<QLineEdit>(IDC_PATH)->setText(document_.openedPath());
    if (request_.count() == 0) return clearFeatureBoxes();
    currentIndex_ = 0;
    for (QCheckBox* box : featureBoxes_) box->setEnabled(true);
    selectRow(0);
    list_->scrollTo(model_->index(0, 0), QAbstractItemView::PositionAtTop);
    ShowFeatures(request_.table().slots()[0]);
}

void CTarnwickDlg::showFileError(FileError error, const QString& path) {
    context_.prompts.message(FileErrorText(error, path), context_.messageCaption,
                             Prompts::Icon::Stop);
}

bool CTarnwickDlg::namesItsFile(const QString& path) {
    if (!MayHaveLostBytes(path)) return true;
    showFileError(FileError::NameNotText, path);
    return false;
}

// ---- Serial lists ------------------------------------------------------------------------------

void CTarnwickDlg::chooseListToImport() {
    const QString path = context_.prompts.openFileName(kListOpenDialog);
    if (!path.isEmpty() && namesItsFile(path)) importListFile(path);
}

void CTarnwickDlg::importListFile(const QString& path) {
    const ListFileRead read = ReadListFile(path);
    if (read.error != FileError::None) return showFileError(read.error, path);
    importListText(read.bytes);
}

void CTarnwickDlg::pasteList() {
    // A text longer than a list may be is cut to one unit more than that before it is
    // converted: its UTF-8 is then still too large, and the import refuses it.
    const QString text = QGuiApplication::clipboard()->text();
    importListText(text.first(std::min(text.size(), kMaxListSize + 1)).toUtf8());
}

void CTarnwickDlg::importListText(QByteArrayView list) {
    const ImportReport report = ImportList(request_, list);
    context_.prompts.message(
        ImportSummaryText(report), context_.messageCaption,
        report.needsAttention() ? Prompts::Icon::Exclamation : Prompts::Icon::Information);
}

void CTarnwickDlg::exportList() {
    const QString path = context_.prompts.saveFileName(kListSaveDialog);
    if (path.isEmpty() || !namesItsFile(path)) return;
    const ListExport exported = ExportList(request_.table().records());
    if (const FileError error = WriteListFile(path, exported.text); error != FileError::None)
        return showFileError(error, path);
    if (const QString notes = ExportNotesText(exported); !notes.isEmpty())
        context_.prompts.message(notes, context_.messageCaption, Prompts::Icon::Exclamation);
}

// ---- Radio read -------------------------------------------------------------------------------

void CTarnwickDlg::onRead() {
    // The open under way goes on; its end decides.
    if (isOpeningLink() || request_.full()) return;
    // A read still running from an earlier press ends here, and lets go of its link.
    singleRead_ = std::make_unique<RadioImport>(&request_, context_.radios);
    connect(singleRead_.get(), &RadioImport::finished, this, &CTarnwickDlg::onRadioRead);
    singleRead_->readFirst();
    setReadEnabled(false);
}

bool CTarnwickDlg::isReading() const {
    return singleRead_ && singleRead_->reading();
}

bool CTarnwickDlg::isOpeningLink() const {
    return singleRead_ && singleRead_->opening();
}

void CTarnwickDlg::onReadTick() {
    if (singleRead_) singleRead_->tick();
}

void CTarnwickDlg::onRadioRead(const RadioImportReport& report) {
    const RadioEnd* end = report.radios.empty() ? nullptr : &report.radios.front();
    if (!end) {
        showNoRadio(ShownName(QByteArray::fromStdString(DescribeNoRadio(report.disks))));
    } else {
        tellRadioEnd(*end);
    }
    // A read that ran gives Read back; where none could, Read is as the input method and the
    // room left say.
    const bool ran = end && end->result != RadioEnd::Result(RadioOutcome::End::NotOpened);
    setReadEnabled(ran ||
                   (control<QRadioButton>(IDC_READ_METHOD)->isChecked() && !request_.full()));
}

void CTarnwickDlg::tellRadioEnd(const RadioEnd& end) {
    if (const auto* added = std::get_if<Request::AddResult>(&end.result)) {
        switch (*added) {
            case Request::AddResult::Duplicate:
                return showFixedMessage(kSerialExists);
            case Request::AddResult::Full:
                // The request filled up during the read (Add stays usable).
                return showFixedMessage(kTableFullAfterRead);
            case Request::AddResult::Added:
            case Request::AddResult::Empty:  // a radio's serial is never empty
                return;
        }
    }
    switch (std::get<RadioOutcome::End>(end.result)) {
        case RadioOutcome::End::NotOpened:
            // As when no radio was found: the disk and why come as the details.
            return showNoRadio(LineOf(end));
        case RadioOutcome::End::SerialRead:
        case RadioOutcome::End::NotAccepted:
        case RadioOutcome::End::NoAnswer:
            // A silent radio, or one of another model, ends without a word.
            return;
        case RadioOutcome::End::Disconnected:
        case RadioOutcome::End::Changed:
        case RadioOutcome::End::BeingRead:
            return showFixedMessage(kRadioNotRead + QLatin1Char('\n') + LineOf(end));
    }
}

void CTarnwickDlg::showNoRadio(const QString& details) {
    context_.prompts.messageWithDetails(languageText("MessageBox", "M010"), kLanguageBoxCaption,
                                        Prompts::Icon::Exclamation, details);
}

RadioImport& CTarnwickDlg::radios() {
    if (!radios_) {
        radios_ = std::make_unique<RadioImport>(&request_, context_.radios);
        connect(radios_.get(), &RadioImport::finished, this, &CTarnwickDlg::onAllRadiosRead);
    }
    return *radios_;
}

void CTarnwickDlg::readAllRadios() {
    radios().readAll();
}

void CTarnwickDlg::onAllRadiosRead(const RadioImportReport& report) {
    if (!report.radioFound())
        return showNoRadio(ShownName(QByteArray::fromStdString(DescribeNoRadio(report.disks))));
    context_.prompts.message(
        RadioImportSummaryText(report), context_.messageCaption,
        report.allAdded() ? Prompts::Icon::Information : Prompts::Icon::Exclamation);
}

void CTarnwickDlg::setWatchingRadios(bool watching) {
    watchAction_->setChecked(watching);
    if (!watching) {
        if (watchWindow_) watchWindow_->close();
        return;
    }
    if (watchWindow_) return watchWindow_->raise();
    watchWindow_ = new RadioWatchWindow(radios(), this);
    connect(watchWindow_, &RadioWatchWindow::stopped, this, [this] {
        watchWindow_ = nullptr;
        watchAction_->setChecked(false);
    });
    watchWindow_->showBeside(*this);
}

void CTarnwickDlg::setReadEnabled(bool enabled) {
    // While the link is being opened a press would do nothing: the open's end decides.
    control(IDC_READ)->setEnabled(enabled && !isOpeningLink());
}

// ---- Window events ----------------------------------------------------------------------------

void CTarnwickDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape would end the dialog, and with it the program and the request.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Enter:
        case Qt::Key_Return:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

bool CTarnwickDlg::confirmDiscard() {
    // A radio read goes on under the question and may add a record the user has not seen: then
    // the question is asked again.
    for (;;) {
        if (!hasUnsavedChanges()) return true;
        bool changedMeanwhile = false;
        const QMetaObject::Connection watch = connect(
            &request_, &Request::changed, this, [&changedMeanwhile] { changedMeanwhile = true; });
        const bool discard = context_.prompts.askOkCancel(kDiscardChanges, context_.messageCaption,
                                                          Prompts::Icon::Question);
        disconnect(watch);
        if (!discard) return false;
        if (!changedMeanwhile) return true;
    }
}

bool CTarnwickDlg::focusNextPrevChild(bool next) {
    // Qt hands the focus of a control that is disabled under it to the next one in the chain,
    // which may be Delete, Delete All or Generate File, where the next Enter or Space would act
    // unasked: the list takes it instead.
    if (const QWidget* focused = focusWidget(); focused && !focused->isEnabled()) {
        list_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void CTarnwickDlg::fitToScreen() {
    // The window's frame comes off the screen's free area too; the window manager tells its size
    // only once the window is shown, so room is kept for a title bar and borders.
    static constexpr QSize kFrameAllowance(8, 40);
    const WindowFit fit = FitWindow(scrollArea_->widget()->size(),
                                    screen()->availableGeometry().size() - kFrameAllowance,
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const auto policy = [](bool bar) {
        return bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    };
    scrollArea_->setHorizontalScrollBarPolicy(policy(fit.horizontalBar));
    scrollArea_->setVerticalScrollBarPolicy(policy(fit.verticalBar));
    setFixedSize(fit.size);
}

void CTarnwickDlg::closeEvent(QCloseEvent* event) {
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    singleRead_.reset();
    QDialog::closeEvent(event);
}

namespace {

// The one local file a drag carries, or an empty string.
QString DroppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

}  // namespace

void CTarnwickDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CTarnwickDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    if (!namesItsFile(path)) return;
    if (IsListFileName(path)) return importListFile(path);
    loadRequestFile(path);
}

bool CTarnwickDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == confirmEdit_ && event->type() == QEvent::FocusOut) {
        // The confirmation's own box takes the focus too (the window is deactivated): that must
        // not show the box again.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!confirming_ && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            confirming_ = true;
            onConfirmLostFocus();
            confirming_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tarnwick
