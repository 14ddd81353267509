#pragma once

#include <QString>

namespace tarnwick {

// Why a folder will not do for files that no other user may read, replace or put there first.
enum class PrivateFolderFault {
    None,
    Missing,       // not there, and could not be made
    NotAFolder,    // a file, or a symbolic link (which is not followed)
    OtherOwner,    // another user's
    OpenToOthers,  // its mode is not 0700
};

// Looks at path itself, a symbolic link not followed: a folder of this user's with mode 0700.
PrivateFolderFault CheckPrivateFolder(const QString& path);

// Makes path with mode 0700 when it is not there, then checks it as CheckPrivateFolder does.
PrivateFolderFault MakePrivateFolder(const QString& path);

// What is wrong with the folder at path, in a few words: "/tmp/x belongs to another user".
QString PrivateFolderFaultText(PrivateFolderFault fault, const QString& path);

}  // namespace tarnwick
