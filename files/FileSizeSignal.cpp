/*
 * Sets the disposition of SIGXFSZ to SIG_IGN through the standard C signal call.
 */
#include "files/FileSizeSignal.h"

#include <csignal>

namespace tarnwick {

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tarnwick
