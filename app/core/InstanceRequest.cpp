#include "app/core/InstanceRequest.h"

namespace tarnwick {
namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kOpen = QByteArrayLiteral("open ");

}  // namespace

QByteArray InstanceAcknowledgement() {
    return QByteArrayLiteral("ok\n");
}

QByteArray InstanceRequestFor(const QByteArray& path) {
    // '/' stays readable; '\' and ':' of a Windows path are encoded like any other byte.
    return path.isEmpty() ? kActivate : kOpen + path.toPercentEncoding("/") + '\n';
}

qsizetype MaxInstanceRequestBytes(qsizetype maxPathBytes) {
    // A byte percent-encoded takes up to three.
    return kOpen.size() + 3 * maxPathBytes + 1;
}

std::optional<QByteArray> RequestedPath(const QByteArray& line, qsizetype maxPathBytes) {
    if (line == kActivate) return QByteArray();
    if (!line.startsWith(kOpen) || !line.endsWith('\n')) return std::nullopt;
    const QByteArray path =
        QByteArray::fromPercentEncoding(line.mid(kOpen.size(), line.size() - kOpen.size() - 1));
    if (path.isEmpty() || path.size() > maxPathBytes || path.contains('\0')) return std::nullopt;
    return path;
}

}  // namespace tarnwick
