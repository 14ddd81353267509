/*
 * Finds a runtime file by searching folders in order, and resolves paths written in the settings
 * file against that file's folder.
 */
#include "app/core/RuntimeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

QString LocateRuntimeFile(const QString& fileName, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile()) return path;
    }
    // When no folder holds the file, e.g. {"/a","/b"} with "x.ini", the result is "/a/x.ini"; an
    // empty list gives the bare fileName.
    return folders.isEmpty() ? fileName : QDir(folders.first()).filePath(fileName);
}

QString ResolveFromSettingsFolder(const QString& path, const QString& settingsFile) {
    if (path.isEmpty()) return {};
    return QFileInfo(settingsFile).absoluteDir().filePath(path);
}

}  // namespace tarnwick
