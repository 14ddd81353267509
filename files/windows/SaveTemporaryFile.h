#pragma once

#include <string>

#include "files/windows/FileCalls.h"

namespace tarnwick {

// Creates a hidden temporary file of a free name beside file (files/SaveTemporary.h), named into
// path, open for writing and for no one else for as long as the handle is open: that is what holds
// it. The handle, or INVALID_HANDLE_VALUE with the last error set.
HANDLE CreateSaveTemporary(FileCalls& calls, const std::wstring& file, std::wstring& path);

// Removes the temporary files that saves of file left behind: ordinary files, not written for
// minutes and held by no save. One is kept while it may be the only whole copy: while file is
// missing, cannot be read, is empty, or holds the same bytes. Anything else in the folder stays,
// and so does whatever cannot be opened.
void RemoveLeftOverSaves(FileCalls& calls, const std::wstring& file);

}  // namespace tarnwick
