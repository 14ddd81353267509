#pragma once

#include <sys/types.h>

#include <string>

#include "files/linux/FileCalls.h"

namespace tarnwick {

// Creates a temporary file of a free name beside file (files/SaveTemporary.h), named into path,
// and locks it for as long as it is open. The descriptor, or -1 with errno set.
int CreateSaveTemporary(FileCalls& calls, const std::string& file, mode_t permissions,
                        std::string& path);

// Removes the temporary files that saves of file left behind: ordinary files of this user, not
// written for minutes and held by no save. One is kept while it may be the only whole copy: while
// file is missing, cannot be read, is empty, or holds the same bytes (the two may share their
// clusters on a FAT disk pulled during a save, and removing one would free the other's). Anything
// else in the folder stays, and so does whatever cannot be looked at.
void RemoveLeftOverSaves(FileCalls& calls, const std::string& file);

}  // namespace tarnwick
