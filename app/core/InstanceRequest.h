#pragma once

#include <QByteArray>
#include <optional>

namespace tarnwick {

// What a later copy of the program asks the running one, over the instance channel: one line,
// "activate\n", or "open <path, percent-encoded>\n" for a file to open, which the running copy
// acknowledges with "ok\n" before it acts. The path travels as the platform's bytes for it (a
// name's own bytes on Linux, UTF-8 on Windows), percent-encoded so that any byte but zero, a line
// end among them, passes.

// The acknowledgement, "ok\n".
QByteArray InstanceAcknowledgement();

// The request for path: "activate" for empty bytes.
QByteArray InstanceRequestFor(const QByteArray& path);

// The longest request line, for paths of at most maxPathBytes bytes: a peer sending more is not a
// copy of this program.
qsizetype MaxInstanceRequestBytes(qsizetype maxPathBytes);

// The path a request line asks to open: empty for "activate"; nothing for a line that is not a
// request, or whose path holds a zero byte or is longer than maxPathBytes.
std::optional<QByteArray> RequestedPath(const QByteArray& line, qsizetype maxPathBytes);

}  // namespace tarnwick
