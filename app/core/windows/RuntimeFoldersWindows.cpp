#include <shlobj.h>
#include <windows.h>

#include <QDir>

#include "app/core/RuntimeFiles.h"

namespace tarnwick {
namespace {

// A known folder of Windows with Tarnwick's own folder in it; empty where the system has none.
QString KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
        folder = QDir(QDir::fromNativeSeparators(QString::fromWCharArray(path)))
                     .filePath(QStringLiteral("Tarnwick"));
    }
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

// The user's own settings first, in the roaming folder that follows the user from computer to
// computer; then an administrator's for every user of the computer; then the installation's
// defaults beside the program, which are a portable copy's only ones.
QStringList RuntimeFileFolders(const QString& programFolder) {
    QStringList folders;
    for (const KNOWNFOLDERID& id : {FOLDERID_RoamingAppData, FOLDERID_ProgramData}) {
        if (const QString folder = KnownFolder(id); !folder.isEmpty()) folders << folder;
    }
    folders << programFolder;
    return folders;
}

}  // namespace tarnwick
