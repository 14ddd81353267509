/*
 * Checks and creates a folder meant for this user alone, and words its faults. MakePrivateFolder
 * creates the folder with mode 0700 and then runs the same check as CheckPrivateFolder.
 * PrivateFolderFaultText turns a fault into a sentence naming the path.
 */
#include "files/linux/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace tarnwick {

PrivateFolderFault CheckPrivateFolder(const QString& path) {
    struct stat info {};
    // Any lstat failure, not only ENOENT, is reported as Missing.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return PrivateFolderFault::Missing;
    }
    if (!S_ISDIR(info.st_mode)) return PrivateFolderFault::NotAFolder;
    if (info.st_uid != ::geteuid()) return PrivateFolderFault::OtherOwner;
    constexpr mode_t kOwnerOnly = S_IRWXU;
    // Only the permission bits are compared, so 0750 or 0500 both fail, while setuid, setgid and
    // sticky bits are ignored.
    if ((info.st_mode & 0777) != kOwnerOnly) return PrivateFolderFault::OpenToOthers;
    return PrivateFolderFault::None;
}

PrivateFolderFault MakePrivateFolder(const QString& path) {
    // Made or not, it is checked: someone else may have made it first.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return PrivateFolderFault::Missing;
    }
    return CheckPrivateFolder(path);
}

QString PrivateFolderFaultText(PrivateFolderFault fault, const QString& path) {
    switch (fault) {
        case PrivateFolderFault::None:
            break;
        case PrivateFolderFault::Missing:
            return QStringLiteral("%1 is not there and cannot be made").arg(path);
        case PrivateFolderFault::NotAFolder:
            return QStringLiteral("%1 is not a folder (a file or a symbolic link)").arg(path);
        case PrivateFolderFault::OtherOwner:
            return QStringLiteral("%1 belongs to another user").arg(path);
        case PrivateFolderFault::OpenToOthers:
            return QStringLiteral("%1 is open to other users (its mode is not 0700)").arg(path);
    }
    // Reached only for None, where the text is just the path.
    return path;
}

}  // namespace tarnwick
