/*
 * Defines the radio category, showing info messages and above by default.
 */
#include "radio/RadioLog.h"

namespace tarnwick {

Q_LOGGING_CATEGORY(lcRadio, "tarnwick.radio", QtInfoMsg)

}  // namespace tarnwick
