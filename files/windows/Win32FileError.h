#pragma once

#include "files/FileError.h"

namespace tarnwick {

// The cause of a Windows error code (GetLastError()) from a file call. Never None: a code without
// a cause of its own is Generic.
FileError FileFailureFromWin32(unsigned long error);

}  // namespace tarnwick
