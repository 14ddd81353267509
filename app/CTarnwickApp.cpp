#include "app/CTarnwickApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "app/CTarnwickDlg.h"
#include "app/DialogFont.h"
#include "app/OutsideFileOpener.h"
#include "app/SingleInstance.h"
#include "app/WidgetPrompts.h"
#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"
#include "app/core/RuntimeFiles.h"

namespace tarnwick {
namespace {

const QString kNoAnswer = QStringLiteral(
    "Tarnwick is already running but does not respond. End the running Tarnwick, then start it "
    "again.");

// True when a window system may be there to show a box on: without one, making the application
// object would end the program before it could say anything.
bool MayHaveADisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// A box where someone can see one: a box on a platform without a screen would wait for ever for
// a click.
bool ShowsBoxes() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int CTarnwickApp::run(char* programPath, const CommandLine& commandLine) {
    const QString& file = commandLine.file;
    // Claimed before the application object exists: a later start hands over without a display.
    SingleInstance instance;
    const SingleInstance::Claim claim = instance.claim(file);
    if (claim == SingleInstance::Claim::Forwarded) return 0;
    // Refusing to start would let another user keep this one from working at all.
    if (claim == SingleInstance::Claim::Unguarded) {
        std::fprintf(stderr, "Tarnwick: %s; this copy runs without it.\n",
                     qPrintable(instance.unguardedReason()));
    }
    // Said on stderr always, and in a box as well where there may be a display.
    if (claim == SingleInstance::Claim::Unanswered) {
        std::fprintf(stderr, "%s\n", qPrintable(kNoAnswer));
        if (!MayHaveADisplay()) return 1;
    }

    // Qt sees no argument but the program's name: the command line is the program's own.
    int argc = 1;
    char* argv[] = {programPath, nullptr};
    QApplication application(argc, argv);
    // Ties the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARNWICK_APP_ID));
    const QString caption = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    WidgetPrompts prompts;
    if (claim == SingleInstance::Claim::Unanswered) {
        if (ShowsBoxes()) prompts.message(kNoAnswer, caption, Prompts::Icon::Stop);
        return 1;
    }
    instance.listen();

    const QString settingsFile = LocateRuntimeFile(QStringLiteral("setting.ini"));
    const LanguageChoice language = ChooseLanguage(settingsFile);
    // A path from the settings, or fallback where it is not set.
    const auto radioPath = [&settingsFile](const char* key, const std::string& fallback) {
        const QString path = ResolveFromSettingsFolder(
            LookUpText(QStringLiteral("radio"), QLatin1String(key), settingsFile), settingsFile);
        return path.isEmpty() ? fallback : QFile::encodeName(path).toStdString();
    };
    const std::string device = radioPath("device", {});
    DiskPlaces places;
    places.sysfsBlock = radioPath("sysfs", places.sysfsBlock);
    places.devFolder = radioPath("dev", places.devFolder);
    CTarnwickDlg dialog(DialogContext{
        prompts, language.languageFile, DialogFont(language.font), caption,
        RadioSources{device.empty() ? std::vector<std::string>{} : std::vector{device}, places}});
    prompts.setOwner(&dialog);

    OutsideFileOpener opener(dialog, instance);
    if (!file.isEmpty()) opener.open(file);
    // Once the window is shown, beside which it opens.
    if (commandLine.readOnConnect)
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.setWatchingRadios(true); });
    dialog.exec();
    return 0;
}

}  // namespace tarnwick
