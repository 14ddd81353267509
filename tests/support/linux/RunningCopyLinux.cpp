/*
 * A running copy listens when its socket file exists in the runtime folder.
 */
#include <QDir>
#include <QFile>

#include "support/RunningCopy.h"

namespace tarnwick::test {

bool RunningCopyListens(const QString& runtimeFolder) {
    return QFile::exists(QDir(runtimeFolder).filePath(QStringLiteral("tarnwick.socket")));
}

}  // namespace tarnwick::test
