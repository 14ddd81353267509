#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace tarnwick {

// Folders searched for setting.ini and the language files, in order (linux/ and windows/ each hold
// one implementation). On Linux: the program's own folder (a portable copy, or the build), the
// user's config folder ($XDG_CONFIG_HOME/tarnwick), the administrator's ($XDG_CONFIG_DIRS, each
// with /tarnwick), then the data folder of the installation the program runs from. On Windows:
// the user's roaming application data folder (%APPDATA%\Tarnwick), the administrator's
// (%ProgramData%\Tarnwick), then the program's own folder, whose files are the defaults.
QStringList RuntimeFileFolders(
    const QString& programFolder = QCoreApplication::applicationDirPath());

// The first of folders holding fileName, or the path in the first folder when none does (lookups
// in a missing file then come back empty).
QString LocateRuntimeFile(const QString& fileName,
                          const QStringList& folders = RuntimeFileFolders());

// A path written in the settings file settingsFile: a relative one is taken from the settings
// file's folder, wherever the program was started from. An empty path stays empty (not set).
QString ResolveFromSettingsFolder(const QString& path, const QString& settingsFile);

}  // namespace tarnwick
