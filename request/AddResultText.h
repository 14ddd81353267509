#pragma once

#include <QString>

#include "request/Request.h"

namespace tarnwick {

// What Request::add made of a serial, in the few words every report of it uses (an imported list's
// lines, each radio read, the request tool): "added", "already in the list".
QString AddResultText(Request::AddResult result);

}  // namespace tarnwick
