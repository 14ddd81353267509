#pragma once

#include "files/FileError.h"

namespace tarnwick {

// The cause of a system call's errno value (0 gives None; values without a cause of their own give
// Generic).
FileError FileErrorFromErrno(int error);

// The cause of a failed file call from the errno value it left. Never None: a failure that names no
// cause is Generic.
FileError FileFailure(int errorNumber);

}  // namespace tarnwick
