#pragma once

namespace tarnwick {

// Ignores SIGXFSZ for the whole program, so that a write past the file-size limit (RLIMIT_FSIZE)
// fails with EFBIG, reported as the limit, instead of the kernel ending the program.
void IgnoreFileSizeSignal();

}  // namespace tarnwick
