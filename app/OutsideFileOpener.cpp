#include "app/OutsideFileOpener.h"

#include <QApplication>
#include <QLoggingCategory>
#include <utility>

#include "app/CTarnwickDlg.h"
#include "app/SingleInstance.h"
#include "request/Request.h"

namespace tarnwick {
namespace {

Q_LOGGING_CATEGORY(lcOpen, "tarnwick.open", QtWarningMsg)

// How often a waiting file looks whether the box in its way has closed.
constexpr int kRetryMs = 100;

}  // namespace

OutsideFileOpener::OutsideFileOpener(CTarnwickDlg& dialog, SingleInstance& instance)
    : dialog_(dialog) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &OutsideFileOpener::openWhenFree);
    connect(&instance, &SingleInstance::activationRequested, this, [this](const QString& file) {
        dialog_.bringForward();
        if (!file.isEmpty()) open(file);
    });
}

void OutsideFileOpener::open(const QString& path) {
    waiting_ = path;
    // From the loop: at start-up the window is shown first, and a box it asks stays its own.
    retry_.start(0);
}

void OutsideFileOpener::openWhenFree() {
    if (waiting_.isEmpty()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog_) {
        retry_.start(kRetryMs);
        return;
    }
    const QString path = std::exchange(waiting_, {});
    dialog_.loadRequestFile(path);
    qCInfo(lcOpen, "opened %s: the window shows %d records from %s", qPrintable(path),
           int(dialog_.request().count()), qPrintable(dialog_.openedPath()));
}

}  // namespace tarnwick
