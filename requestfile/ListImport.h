#pragma once

#include <QByteArrayView>

#include "request/Request.h"
#include "requestfile/ImportReport.h"

namespace tarnwick {

// Adds the serials of a serial list (requestfile/SerialList.h) to request in order, by the rules
// of Request::add, announcing the change once; reports each line that was not added with its
// reason. A list larger than kMaxSerialListSize is refused whole.
ImportReport ImportSerialList(Request& request, QByteArrayView list);

}  // namespace tarnwick
