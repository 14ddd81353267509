#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// Folders searched for setting.ini and the language files: beside the executable first, then the
// installed data folder.
QStringList RuntimeFileFolders();

// The first of folders holding fileName, or the path in the first folder when none does (lookups
// in a missing file then come back empty).
QString LocateRuntimeFile(const QString& fileName,
                          const QStringList& folders = RuntimeFileFolders());

}  // namespace tarnwick
