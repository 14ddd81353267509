#include "app/core/RuntimeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

QStringList RuntimeFileFolders(const QString& programFolder) {
    QStringList folders{programFolder};
    // Empty without a home folder: then there is no user's copy to look at.
    const QString userConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!userConfig.isEmpty()) folders << QDir(userConfig).filePath(QStringLiteral("tarnwick"));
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
