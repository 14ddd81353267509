#include "app/core/RuntimeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

QStringList RuntimeFileFolders(const QString& programFolder) {
    QStringList folders{programFolder};
    // The user's folder (left out without a home folder), then each of $XDG_CONFIG_DIRS
    // (/etc/xdg when unset), where an administrator sets what every user gets.
    for (const QString& config :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        folders << QDir(config).filePath(QStringLiteral("tarnwick"));
    // Relative to the program, so an installation works wherever its prefix put it.
    folders << QDir::cleanPath(programFolder + QStringLiteral("/" TARNWICK_DATA_FROM_PROGRAM));
    return folders;
}

QString LocateRuntimeFile(const QString& fileName, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile()) return path;
    }
    return folders.isEmpty() ? fileName : QDir(folders.first()).filePath(fileName);
}

QString ResolveFromSettingsFolder(const QString& path, const QString& settingsFile) {
    if (path.isEmpty()) return {};
    return QFileInfo(settingsFile).absoluteDir().filePath(path);
}

}  // namespace tarnwick
