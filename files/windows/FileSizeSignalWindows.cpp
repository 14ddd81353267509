#include "files/FileSizeSignal.h"

namespace tarnwick {

// Windows has no signal for a write past a size limit: such a write fails with an error
// (ERROR_FILE_TOO_LARGE, a quota), which a save reports.
void IgnoreFileSizeSignal() {}

}  // namespace tarnwick
