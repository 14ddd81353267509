#pragma once

#include <QLoggingCategory>

namespace tarnwick {

// Why a radio could not be opened, and the disk errors of an open link: the read itself ends
// silently, so this is where they can be seen (QT_LOGGING_RULES="tarnwick.radio.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcRadio)

}  // namespace tarnwick
