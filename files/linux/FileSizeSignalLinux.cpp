/*
 * Sets the disposition of SIGXFSZ to SIG_IGN through std::signal.
 */
#include <csignal>

#include "files/FileSizeSignal.h"

namespace tarnwick {

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tarnwick
