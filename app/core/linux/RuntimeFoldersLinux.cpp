#include <QDir>
#include <QStandardPaths>

#include "app/core/RuntimeFiles.h"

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

}  // namespace tarnwick
