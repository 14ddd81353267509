#pragma once

#include <sys/types.h>

#include <QStringList>
#include <string>

#include "files/FileCalls.h"

namespace tarnwick {

// A save first writes its bytes into a new file beside the one it replaces, named
// ".NAME.XXXXXX.tarnwick-save": hidden, and recognisable as a save of NAME, so that one that a
// killed save or a pulled disk left behind can be found. The file is locked while a save holds it.

// Creates a temporary file of a free name beside file, named into path, and locks it for as long
// as it is open. The descriptor, or -1 with errno set.
int CreateSaveTemporary(FileCalls& calls, const std::string& file, mode_t permissions,
                        std::string& path);

// Removes the temporary files that saves of file left behind: ordinary files of this user, not
// written for minutes and held by no save. One is kept while it may be the only whole copy: while
// file is missing, cannot be read, is empty, or holds the same bytes (the two may share their
// clusters on a FAT disk pulled during a save, and removing one would free the other's). Anything
// else in the folder stays, and so does whatever cannot be looked at.
void RemoveLeftOverSaves(FileCalls& calls, const std::string& file);

// The temporary files in folder that no save holds now, of any file: what saves that did not finish
// left behind. Paths, sorted.
QStringList LeftOverSavesIn(const QString& folder);

// Those of them that saves of file left.
QStringList LeftOverSavesOf(const QString& file);

}  // namespace tarnwick
