#include "app/CTarnwickApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/CTarnwickDlg.h"
#include "app/SingleInstance.h"
#include "app/WidgetPrompts.h"
#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"
#include "app/core/RuntimeFiles.h"
#include "radio/MassStorageLink.h"

namespace tarnwick {
namespace {

constexpr int kEnglishFontPixels = 11;

std::optional<QFont> ProcessFont(LanguageChoice::Font choice) {
    switch (choice) {
        case LanguageChoice::Font::Arial: {
            QFont font = QApplication::font();
            font.setFamily(QStringLiteral("Arial"));
            font.setPixelSize(kEnglishFontPixels);
            return font;
        }
        case LanguageChoice::Font::DefaultGui:
            return QApplication::font();
        case LanguageChoice::Font::Unset:
            break;
    }
    return std::nullopt;
}

}  // namespace

int CTarnwickApp::run() {
    const QString settingsFile = LocateRuntimeFile(QStringLiteral("setting.ini"));
    const LanguageChoice language = ChooseLanguage(settingsFile);

    SingleInstance instance;
    if (!instance.claim()) return 0;

    WidgetPrompts prompts;
    MassStorageLink radioLink(QFile::encodeName(LookUpText(QStringLiteral("radio"),
                                                           QStringLiteral("device"), settingsFile))
                                  .toStdString());
    CTarnwickDlg dialog(
        DialogContext{prompts, radioLink, language.languageFile, ProcessFont(language.font),
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()});
    prompts.setOwner(&dialog);
    QObject::connect(&instance, &SingleInstance::activationRequested, &dialog,
                     &CTarnwickDlg::bringForward);
    dialog.exec();
    return 0;
}

}  // namespace tarnwick
