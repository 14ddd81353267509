#include "app/CTarnwickApp.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "app/CTarnwickDlg.h"
#include "app/DialogFont.h"
#include "app/SingleInstance.h"
#include "app/WidgetPrompts.h"
#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"
#include "app/core/RuntimeFiles.h"
#include "radio/MassStorageLink.h"

namespace tarnwick {
namespace {

const QString kNoAnswer = QStringLiteral(
    "Tarnwick is already running but does not respond. End the running Tarnwick, then start it "
    "again.");

// Said on stderr always, and in a box where someone can see one: a box on a platform without a
// screen would wait for ever for a click.
void ReportNoAnswer(Prompts& prompts, const QString& caption) {
    std::fprintf(stderr, "%s\n", qPrintable(kNoAnswer));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        prompts.message(kNoAnswer, caption, Prompts::Icon::Stop);
}

}  // namespace

int CTarnwickApp::run() {
    const QString settingsFile = LocateRuntimeFile(QStringLiteral("setting.ini"));
    const LanguageChoice language = ChooseLanguage(settingsFile);
    const QString caption = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();

    WidgetPrompts prompts;
    const QString device = ResolveFromSettingsFolder(
        LookUpText(QStringLiteral("radio"), QStringLiteral("device"), settingsFile), settingsFile);
    MassStorageLink radioLink(QFile::encodeName(device).toStdString());
    CTarnwickDlg dialog(DialogContext{prompts, radioLink, language.languageFile,
                                      DialogFont(language.font), caption});

    // Claimed with the dialog built, just before the event loop that answers later copies runs.
    SingleInstance instance;
    switch (instance.claim()) {
        case SingleInstance::Claim::First:
            break;
        case SingleInstance::Claim::Forwarded:
            return 0;
        case SingleInstance::Claim::Unanswered:
            ReportNoAnswer(prompts, caption);
            return 1;
    }
    prompts.setOwner(&dialog);
    QObject::connect(&instance, &SingleInstance::activationRequested, &dialog,
                     &CTarnwickDlg::bringForward);
    dialog.exec();
    return 0;
}

}  // namespace tarnwick
